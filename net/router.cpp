#include "net/router.hpp"

namespace talvek::net {

void Router::add(std::string method, const std::string& pattern, std::uint64_t body_limit,
                 RouteHandler handler, int access) {
    routes_.push_back(
        Route{std::move(method), std::regex(pattern), body_limit, std::move(handler), access});
}

void Router::add_spooled(std::string method, const std::string& pattern, std::uint64_t body_limit,
                         RouteHandler handler, int access) {
    add(std::move(method), pattern, body_limit, std::move(handler), access);
    routes_.back().spool = true;
}

const Router::Route* Router::find(const std::string& method, const std::string& path,
                                  std::vector<std::string>* matches) const {
    std::smatch found;
    for (const Route& route : routes_) {
        if (route.method != method || !std::regex_match(path, found, route.pattern))
            continue;
        if (matches != nullptr) {
            matches->clear();
            for (std::size_t i = 0; i < found.size(); ++i)
                matches->push_back(found[i].str());
        }
        return &route;
    }
    return nullptr;
}

} // namespace talvek::net
