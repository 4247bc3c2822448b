// A parsed JSON text held compactly for reading. Every value is one 16-byte entry in document
// order; texts live in one buffer and member names are stored once each. An import reads its
// graph a few times and keeps none of it: a tree of separately allocated values would be
// several times the size of the text, and on a large graph filling that memory is most of the
// work.
#pragma once

#include "common/json_input.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek {

enum class JsonType : std::uint8_t {
    null,
    boolean,
    integer,
    unsigned_integer,
    floating,
    string,
    array,
    object
};

class JsonDocument;

// A value inside a document; valid while the document lives.
class JsonValue {
  public:
    JsonValue(const JsonDocument& document, std::uint32_t at) : doc_(&document), at_(at) {}

    JsonType type() const;
    bool is_null() const { return type() == JsonType::null; }
    bool is_object() const { return type() == JsonType::object; }
    bool is_array() const { return type() == JsonType::array; }
    bool is_string() const { return type() == JsonType::string; }
    // Signed or unsigned, as the parser read it.
    bool is_number_integer() const {
        return type() == JsonType::integer || type() == JsonType::unsigned_integer;
    }

    std::string_view text() const; // a string's text; empty for other types
    bool boolean() const;
    std::int64_t integer() const;
    std::uint64_t unsigned_integer() const;
    double floating() const;
    // The member name of a value inside an object; empty elsewhere.
    std::string_view key() const;

    std::size_t size() const; // items of a list or members of an object; 0 otherwise
    // The member of that name; a name given twice means its last value, as when parsing into
    // a map.
    std::optional<JsonValue> find(std::string_view key) const;

    class Iterator {
      public:
        Iterator(const JsonDocument& document, std::uint32_t at) : doc_(&document), at_(at) {}
        JsonValue operator*() const { return JsonValue(*doc_, at_); }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

      private:
        const JsonDocument* doc_;
        std::uint32_t at_;
    };
    // Items of a list or members of an object, in document order; nothing for other types.
    Iterator begin() const;
    Iterator end() const;

  private:
    const JsonDocument* doc_;
    std::uint32_t at_;
};

class JsonDocument {
  public:
    // Fails like parse_untrusted_json: "invalid_json" on bad syntax, "too_deep" past
    // `max_depth` nested lists or objects.
    static Result<JsonDocument> parse(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

    JsonValue root() const { return JsonValue(*this, 0); }

  private:
    friend class JsonValue;
    friend class JsonDocumentBuilder;

    static constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;

    struct Span {
        std::uint32_t first;  // text: offset in texts_; list or object: entry after its last
        std::uint32_t second; // text: length; list or object: number of items or members
    };
    struct Entry {
        std::uint32_t key; // index in key_spans_, kNoKey outside objects
        JsonType type;
        union {
            bool boolean;
            std::int64_t integer;
            std::uint64_t unsigned_integer;
            double floating;
            Span span;
        };
    };
    static_assert(sizeof(Entry) == 16, "one value, one 16-byte entry");

    std::string_view text_at(Span span) const {
        return std::string_view(texts_).substr(span.first, span.second);
    }
    std::string_view key_text(std::uint32_t key) const {
        return key == kNoKey ? std::string_view() : text_at(key_spans_[key]);
    }
    std::uint32_t after(std::uint32_t at) const {
        const Entry& e = entries_[at];
        return e.type == JsonType::array || e.type == JsonType::object ? e.span.first : at + 1;
    }

    // The index of a member name, kNoKey when no member has it.
    std::uint32_t key_index(std::string_view name) const;

    std::vector<Entry> entries_;
    std::string texts_;
    std::vector<Span> key_spans_;          // each distinct member name once
    std::vector<std::uint32_t> key_slots_; // open addressing: key index + 1, 0 when free
};

} // namespace talvek
