#include "common/canonical_json.hpp"

#include "core/utf8.hpp"

namespace talvek {
namespace {

using nlohmann::json;

// The same escapes as the library's writer, without building a value for the text.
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
    else // replaced as the library's writer replaces it
        out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

// nlohmann keeps object members in a std::map, so its compact dump is already canonical.
std::string canonical_json(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void append_canonical_json(const json& value, std::string& out) {
    out += canonical_json(value);
}

void append_canonical_text(std::string_view text, std::string& out) {
    append_text(text, out);
}

} // namespace talvek
