// The request and response records handed between the server and its handlers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvek::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case, as HTTP defines them.
bool same_header_name(std::string_view a, std::string_view b);

struct Request {
    std::string method;
    std::string target; // as sent: path and query
    std::string path;   // target up to '?'
    std::string query;  // after '?', undecoded
    HeaderList headers;
    std::string body;
    // When the head check asked for it: the body was written to this temporary file instead
    // of `body`, and the handler owns (and must remove) the file.
    std::string body_file;
    std::vector<std::string> matches; // the route's captured path segments

    // The first value of a header, or an empty text when it is absent.
    std::string_view header(std::string_view name) const;
    bool has_header(std::string_view name) const;
    // A query parameter's raw value, or nothing.
    bool query_value(std::string_view name, std::string& value) const;
};

struct Response {
    int status = 200;
    HeaderList headers;
    std::string body;
    bool close = false; // end the connection after this answer

    // Replaces any header of the same name.
    void set_header(std::string_view name, std::string value);
    std::string_view header(std::string_view name) const;
    void set_body(std::string content, std::string media_type);
};

} // namespace talvek::net
