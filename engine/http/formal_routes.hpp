// Routes of the formal and integration services: envelope synthesis and the planner bridge.
#pragma once

#include "net/router.hpp"
#include "store/database.hpp"

#include <cstddef>

namespace talvek::http {

// Every body is held to `body_limit`; the routes are open to every known user (they change
// nothing stored).
void install_formal_routes(net::Router& routes, store::Database& db, std::size_t body_limit);

} // namespace talvek::http
