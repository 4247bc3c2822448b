/*
 * Builds a JsonDocument by running nlohmann's SAX parser into JsonDocumentBuilder, then answers
 * JsonValue queries from the flat entry list. The builder appends one entry per value in document
 * order. A list or object counts its direct children as they arrive and, when closed, records the
 * index just past its last descendant, so after() skips a whole subtree in one step. String values
 * and member names share one text buffer, and names are interned through an open-addressing table
 * that find also uses.
 */
#include "common/json_document.hpp"

#include <limits>
#include <nlohmann/json.hpp>

namespace talvek {
namespace {

std::uint64_t name_hash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a: names are short
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

} // namespace

// nlohmann's event parser does the reading (and its rules for numbers, escapes and UTF-8); the
// events are written straight into the entry list.
class JsonDocumentBuilder final : public nlohmann::json_sax<nlohmann::json> {
  public:
    JsonDocumentBuilder(JsonDocument& document, std::size_t max_depth, std::size_t text_bytes)
        : doc_(document), max_depth_(max_depth) {
        // Room that is never written costs no memory, so reserve for the densest case but one.
        doc_.entries_.reserve(text_bytes / 8 + 16);
        doc_.texts_.reserve(text_bytes); // unescaped texts are never longer than the input
        // The slot count must stay a power of two because probes mask with size - 1.
        doc_.key_slots_.assign(64, 0);
    }

    bool too_deep() const { return too_deep_; }

    bool null() override {
        add(JsonType::null);
        return true;
    }
    bool boolean(bool value) override {
        add(JsonType::boolean).boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) override {
        add(JsonType::integer).integer = value;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        add(JsonType::unsigned_integer).unsigned_integer = value;
        return true;
    }
    bool number_float(number_float_t value, const string_t&) override {
        add(JsonType::floating).floating = value;
        return true;
    }
    bool string(string_t& value) override {
        add(JsonType::string).span = store_text(value);
        return true;
    }
    bool binary(binary_t&) override { return false; } // JSON text has none
    bool key(string_t& name) override {
        // Held until the next value is added, which takes it as its member name.
        pending_key_ = intern(name);
        return true;
    }
    bool start_object(std::size_t) override { return open(JsonType::object); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonType::array); }
    bool end_array() override { return close(); }
    // Returning false stops the parse, and sax_parse then reports failure.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    using Entry = JsonDocument::Entry;

    Entry& add(JsonType type) {
        // Counts the new value as a direct child of the innermost open list or object.
        if (!open_.empty())
            ++doc_.entries_[open_.back()].span.second;
        // The returned reference is valid only until the next add, since emplace_back may
        // reallocate.
        Entry& entry = doc_.entries_.emplace_back();
        entry.key = pending_key_;
        entry.type = type;
        // Zeroes all eight union bytes, so the fields of a null entry read as zero.
        entry.unsigned_integer = 0;
        pending_key_ = JsonDocument::kNoKey;
        return entry;
    }

    bool open(JsonType type) {
        // open_ holds the current nesting, so with a limit of 128 the 129th nested opening fails;
        // the flag lets parse tell this apart from a syntax error.
        if (open_.size() >= max_depth_) {
            too_deep_ = true;
            return false;
        }
        add(type).span = {0, 0};
        open_.push_back(static_cast<std::uint32_t>(doc_.entries_.size() - 1));
        return true;
    }

    bool close() {
        // For [1,[2]] the entries are 0 list, 1 one, 2 list, 3 two; the inner close sets entry 2's
        // first to 4, the outer close sets entry 0's first to 4, and entry 0 counts 2 children.
        doc_.entries_[open_.back()].span.first = static_cast<std::uint32_t>(doc_.entries_.size());
        open_.pop_back();
        return true;
    }

    JsonDocument::Span store_text(std::string_view text) {
        // Spans are offsets, not pointers, so later growth of texts_ leaves them valid.
        const JsonDocument::Span span{static_cast<std::uint32_t>(doc_.texts_.size()),
                                      static_cast<std::uint32_t>(text.size())};
        doc_.texts_.append(text);
        return span;
    }

    std::uint32_t intern(std::string_view name) {
        if (const std::uint32_t known = doc_.key_index(name); known != JsonDocument::kNoKey)
            return known;
        const auto index = static_cast<std::uint32_t>(doc_.key_spans_.size());
        doc_.key_spans_.push_back(store_text(name));
        // Keeps at most one name per two slots: the 33rd name in 64 slots gives 66 > 64, so the
        // table doubles to 128 and every name, this one included, is placed again.
        if (doc_.key_spans_.size() * 2 > doc_.key_slots_.size())
            rehash(doc_.key_slots_.size() * 2);
        else
            place(index);
        return index;
    }

    void place(std::uint32_t index) {
        auto& slots = doc_.key_slots_;
        const std::size_t mask = slots.size() - 1;
        std::size_t i = name_hash(doc_.key_text(index)) & mask;
        // Linear probing; it stops because the load limit always leaves free slots.
        while (slots[i] != 0)
            i = (i + 1) & mask;
        slots[i] = index + 1;
    }

    void rehash(std::size_t size) {
        doc_.key_slots_.assign(size, 0);
        for (std::uint32_t k = 0; k < doc_.key_spans_.size(); ++k)
            place(k);
    }

    JsonDocument& doc_;
    std::size_t max_depth_;
    std::vector<std::uint32_t> open_; // lists and objects not yet closed
    std::uint32_t pending_key_ = JsonDocument::kNoKey;
    bool too_deep_ = false;
};

Result<JsonDocument> JsonDocument::parse(std::string_view text, std::size_t max_depth) {
    // Offsets are 32 bits wide; request bodies are far smaller.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max() / 2)
        return Error{ErrorCode::too_large, "the JSON text is too large"};
    if (holds_nul(text))
        return Error{ErrorCode::invalid_json, "the body is not valid JSON"};
    JsonDocument document;
    JsonDocumentBuilder builder(document, max_depth, text.size());
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    // Checked first, since a depth stop also makes sax_parse return false.
    if (builder.too_deep())
        return Error{ErrorCode::too_deep,
                     "JSON nested deeper than " + std::to_string(max_depth) + " levels"};
    if (!parsed || document.entries_.empty())
        return Error{ErrorCode::invalid_json, "the body is not valid JSON"};
    return document;
}

std::uint32_t JsonDocument::key_index(std::string_view name) const {
    const std::size_t mask = key_slots_.size() - 1;
    // Ends at the first free slot, which the builder's load limit guarantees exists.
    for (std::size_t i = name_hash(name) & mask;; i = (i + 1) & mask) {
        if (key_slots_[i] == 0)
            return kNoKey;
        if (key_text(key_slots_[i] - 1) == name)
            return key_slots_[i] - 1;
    }
}

JsonType JsonValue::type() const {
    return doc_->entries_[at_].type;
}

std::string_view JsonValue::text() const {
    const auto& entry = doc_->entries_[at_];
    return entry.type == JsonType::string ? doc_->text_at(entry.span) : std::string_view();
}

bool JsonValue::boolean() const {
    const auto& entry = doc_->entries_[at_];
    return entry.type == JsonType::boolean && entry.boolean;
}

std::int64_t JsonValue::integer() const {
    const auto& entry = doc_->entries_[at_];
    if (entry.type == JsonType::integer)
        return entry.integer;
    if (entry.type == JsonType::unsigned_integer)
        return static_cast<std::int64_t>(entry.unsigned_integer);
    return 0;
}

std::uint64_t JsonValue::unsigned_integer() const {
    const auto& entry = doc_->entries_[at_];
    // A signed value is cast, so -1 reads as 18446744073709551615; non-numbers give 0.
    return entry.type == JsonType::unsigned_integer ? entry.unsigned_integer
                                                    : static_cast<std::uint64_t>(integer());
}

double JsonValue::floating() const {
    const auto& entry = doc_->entries_[at_];
    return entry.type == JsonType::floating ? entry.floating : 0.0;
}

std::string_view JsonValue::key() const {
    return doc_->key_text(doc_->entries_[at_].key);
}

std::size_t JsonValue::size() const {
    const auto& entry = doc_->entries_[at_];
    return is_array() || is_object() ? entry.span.second : 0;
}

std::optional<JsonValue> JsonValue::find(std::string_view name) const {
    if (!is_object())
        return std::nullopt;
    // A name that appears nowhere in the document cannot be a member, so the scan is skipped.
    const std::uint32_t key = doc_->key_index(name);
    if (key == JsonDocument::kNoKey)
        return std::nullopt;
    std::optional<JsonValue> found;
    // Steps over direct members only, jumping past nested subtrees with after(), and keeps
    // scanning after a match so that in {"a":1,"a":2} the second wins.
    for (std::uint32_t at = at_ + 1, end = doc_->after(at_); at < end; at = doc_->after(at))
        if (doc_->entries_[at].key == key)
            found = JsonValue(*doc_, at);
    return found;
}

JsonValue::Iterator& JsonValue::Iterator::operator++() {
    at_ = doc_->after(at_);
    return *this;
}

JsonValue::Iterator JsonValue::begin() const {
    return Iterator(*doc_, at_ + 1);
}

JsonValue::Iterator JsonValue::end() const {
    // For a scalar, begin and end are both at_ + 1, so nothing is visited; an empty list's after()
    // is also at_ + 1.
    return Iterator(*doc_, is_array() || is_object() ? doc_->after(at_) : at_ + 1);
}

} // namespace talvek
