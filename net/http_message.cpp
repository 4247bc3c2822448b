/*
 * Implements the lookups on the request and response records: header names are matched without
 * regard to case, and the query is searched by splitting it into pairs. Header lookups return
 * views into the record's own list, so a result stays valid only while that list is unchanged.
 */
#include "net/http_message.hpp"

#include <algorithm>
#include <cctype>

namespace talvek::net {

// Lengths are compared first; the cast to unsigned char keeps tolower defined for bytes above 127.
bool same_header_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (same_header_name(key, name))
            return value;
    // An absent header and one with an empty value both give an empty view; has_header tells the
    // two apart.
    return {};
}

bool Request::has_header(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& field) { return same_header_name(field.first, name); });
}

// The name is compared byte for byte, without decoding, and the first matching pair wins. For
// example, with query "x=1&y=2" and name "y", the pair "x=1" is skipped and "y=2" gives "2"; a
// bare "a" gives an empty value and true.
bool Request::query_value(std::string_view name, std::string& value) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name) {
            value = equals == std::string_view::npos ? "" : std::string(pair.substr(equals + 1));
            return true;
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// Every same-named header, in any case, is removed, so the new one is the only one and sits last.
void Response::set_header(std::string_view name, std::string value) {
    headers.erase(
        std::remove_if(headers.begin(), headers.end(),
                       [&](const auto& field) { return same_header_name(field.first, name); }),
        headers.end());
    headers.emplace_back(std::string(name), std::move(value));
}

std::string_view Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (same_header_name(key, name))
            return value;
    return {};
}

void Response::set_body(std::string content, std::string media_type) {
    set_header("Content-Type", std::move(media_type));
    body = std::move(content);
}

} // namespace talvek::net
