#include "common/canonical_json.hpp"

#include "core/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace talvek {
namespace {

using nlohmann::json;

// nlohmann's own writer for the rare cases: floats (its shortest round-trip form is part of
// the canonical text) and strings that are not valid UTF-8 (replaced like its writer does).
void append_by_library(const json& value, std::string& out) {
    out += value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void append_string(std::string_view s, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0; // start of the pending span that needs no escaping
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(s.substr(run, i - run));
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(s.substr(run));
    out += '"';
}

void append_text(std::string_view s, std::string& out) {
    if (is_valid_utf8(s))
        append_string(s, out);
    else
        append_by_library(json(std::string(s)), out);
}

template <typename Integer> void append_integer(Integer value, std::string& out) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void append(const json& value, std::string& out) {
    switch (value.type()) {
    case json::value_t::object: {
        out += '{';
        bool first = true;
        // Objects keep their keys in a std::map, so iteration is already in byte order.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            append_text(it.key(), out);
            out += ':';
            append(it.value(), out);
        }
        out += '}';
        break;
    }
    case json::value_t::array: {
        out += '[';
        bool first = true;
        for (const json& item : value) {
            if (!first)
                out += ',';
            first = false;
            append(item, out);
        }
        out += ']';
        break;
    }
    case json::value_t::string: {
        append_text(value.get_ref<const std::string&>(), out);
        break;
    }
    case json::value_t::number_integer:
        append_integer(value.get<std::int64_t>(), out);
        break;
    case json::value_t::number_unsigned:
        append_integer(value.get<std::uint64_t>(), out);
        break;
    case json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case json::value_t::null:
        out += "null";
        break;
    default:
        append_by_library(value, out);
        break;
    }
}

struct Member {
    std::string_view key;
    std::optional<JsonValue> value; // empty: the replacement
};

void append_document_value(const JsonValue& value, std::string& out,
                           const CanonicalMember* replace);

void append_document_object(const JsonValue& object, std::string& out,
                            const CanonicalMember* replace) {
    std::vector<Member> members;
    members.reserve(object.size() + 1);
    if (replace != nullptr)
        members.push_back({replace->key, std::nullopt});
    for (const JsonValue member : object)
        members.push_back({member.key(), member});
    // Stable, so among equal names the last in the text (or the replacement, placed first
    // but winning by rule) is found by looking at the run's ends.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.key < b.key; });
    out += '{';
    bool first = true;
    for (std::size_t i = 0; i < members.size();) {
        std::size_t run_end = i + 1;
        while (run_end < members.size() && members[run_end].key == members[i].key)
            ++run_end;
        const Member& chosen = members[i].value ? members[run_end - 1] : members[i];
        if (!first)
            out += ',';
        first = false;
        append_text(chosen.key, out);
        out += ':';
        if (chosen.value)
            append_document_value(*chosen.value, out, nullptr);
        else
            out += replace->canonical_value;
        i = run_end;
    }
    out += '}';
}

void append_document_value(const JsonValue& value, std::string& out,
                           const CanonicalMember* replace) {
    switch (value.type()) {
    case JsonType::object:
        append_document_object(value, out, replace);
        break;
    case JsonType::array: {
        out += '[';
        bool first = true;
        for (const JsonValue item : value) {
            if (!first)
                out += ',';
            first = false;
            append_document_value(item, out, nullptr);
        }
        out += ']';
        break;
    }
    case JsonType::string:
        append_text(value.text(), out);
        break;
    case JsonType::integer:
        append_integer(value.integer(), out);
        break;
    case JsonType::unsigned_integer:
        append_integer(value.unsigned_integer(), out);
        break;
    case JsonType::floating:
        append_by_library(json(value.floating()), out);
        break;
    case JsonType::boolean:
        out += value.boolean() ? "true" : "false";
        break;
    case JsonType::null:
        out += "null";
        break;
    }
}

} // namespace

std::string canonical_json(const json& value) {
    std::string out;
    append(value, out);
    return out;
}

void append_canonical_json(const json& value, std::string& out) {
    append(value, out);
}

void append_canonical_json(const JsonValue& value, std::string& out,
                           const CanonicalMember* replace) {
    append_document_value(value, out, replace);
}

} // namespace talvek
