/*
 * Holds the request-head checks. The token must equal a non-empty expected token, the Host must
 * name the loopback address or localhost with exactly the server's port, and the Origin must be
 * the app scheme or a loopback base with an optional decimal port.
 */
#include "http/request_policy.hpp"

#include "core/constant_time.hpp"

namespace talvek::http {
namespace {

// Accepts 1 to 5 digits with no leading zero. For example, "8080" passes, while "0", "08080" and
// "123456" fail.
bool is_decimal_port(std::string_view text) {
    if (text.empty() || text.size() > 5 || text[0] == '0')
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// An empty expected token never matches anything.
bool token_matches(std::string_view presented, std::string_view expected) {
    return !expected.empty() && constant_time_equal(presented, expected);
}

// The port must be present and exact. With port 4100, "localhost:4100" passes, while "localhost"
// and "localhost:41000" fail.
bool host_allowed(std::string_view host_header, int port) {
    const std::string suffix = ":" + std::to_string(port);
    for (std::string_view name : {"127.0.0.1", "localhost"}) {
        if (host_header.size() == name.size() + suffix.size() &&
            host_header.substr(0, name.size()) == name && host_header.substr(name.size()) == suffix)
            return true;
    }
    return false;
}

bool origin_allowed(std::string_view origin) {
    if (origin == "talvek://app")
        return true;
    for (std::string_view base : {"http://127.0.0.1", "http://localhost"}) {
        if (origin.substr(0, base.size()) != base)
            continue;
        const std::string_view rest = origin.substr(base.size());
        if (rest.empty())
            return true;
        if (rest[0] == ':' && is_decimal_port(rest.substr(1)))
            return true;
    }
    return false;
}

} // namespace talvek::http
