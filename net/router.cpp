/*
 * Keeps routes in the order they were added, and find returns the first one whose method matches
 * exactly and whose whole path matches. Literal patterns are compared as plain text; the others
 * use a regex that must match the full path.
 */
#include "net/router.hpp"

namespace talvek::net {
namespace {

// A pattern of plain path characters matches only itself; comparing the text spares the regex.
bool is_literal(const std::string& pattern) {
    // For example, "/nodes" counts as literal, while "/nodes/([0-9]+)" contains parentheses and
    // goes through the regex.
    return pattern.find_first_of("\\^$.|?*+()[]{}") == std::string::npos;
}

} // namespace

Router::Route& Router::add(std::string method, const std::string& pattern, std::uint64_t body_limit,
                           RouteHandler handler, int access) {
    Route& route = routes_.emplace_back();
    route.method = std::move(method);
    route.pattern = std::regex(pattern);
    route.body_limit = body_limit;
    route.handler = std::move(handler);
    route.access = access;
    // An empty pattern leaves literal empty, so it falls back to the regex, which matches only an
    // empty path.
    if (is_literal(pattern))
        route.literal = pattern;
    return route;
}

void Router::add_spooled(std::string method, const std::string& pattern, std::uint64_t body_limit,
                         RouteHandler handler, int access) {
    add(std::move(method), pattern, body_limit, std::move(handler), access).spool = true;
}

const Router::Route* Router::find(const std::string& method, const std::string& path,
                                  std::vector<std::string>* matches) const {
    std::smatch found;
    // Order decides: an earlier route shadows any later one that matches the same request.
    for (const Route& route : routes_) {
        if (route.method != method)
            continue;
        if (!route.literal.empty()) {
            if (route.literal != path)
                continue;
            // This mirrors the regex case, where element 0 is the whole path.
            if (matches != nullptr)
                *matches = {path};
            return &route;
        }
        if (!std::regex_match(path, found, route.pattern))
            continue;
        if (matches != nullptr) {
            matches->clear();
            // Element 0 is the whole path, then one element per group; a group that did not take
            // part gives an empty text.
            for (std::size_t i = 0; i < found.size(); ++i)
                matches->push_back(found[i].str());
        }
        return &route;
    }
    return nullptr;
}

} // namespace talvek::net
