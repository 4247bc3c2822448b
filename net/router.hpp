// Routes by method and path pattern. Each route carries its body limit, so the limit is known
// from the head alone, before any body byte is read.
#pragma once

#include "net/http_message.hpp"

#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace talvek::net {

using RouteHandler = std::function<void(Request& request, Response& response)>;

class Router {
  public:
    // `pattern` must match the whole path; its groups become Request::matches. `access` is the
    // owner's own mark, read from the head like the limit (the engine: the least role needed).
    struct Route;
    Route& add(std::string method, const std::string& pattern, std::uint64_t body_limit,
               RouteHandler handler, int access = 0);
    // A route whose body goes to a temporary file (Request::body_file), never into memory.
    void add_spooled(std::string method, const std::string& pattern, std::uint64_t body_limit,
                     RouteHandler handler, int access = 0);

    struct Route {
        std::string method;
        std::regex pattern;
        std::uint64_t body_limit = 0;
        RouteHandler handler;
        int access = 0;
        bool spool = false;
        std::string literal; // the pattern itself when it has no regex syntax: compared as text
    };

    // The route for the request's method and path, with its groups written to `matches`;
    // nullptr when none fits.
    const Route* find(const std::string& method, const std::string& path,
                      std::vector<std::string>* matches = nullptr) const;

  private:
    std::vector<Route> routes_;
};

} // namespace talvek::net
