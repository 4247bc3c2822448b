// Routes of the formal and integration services: envelope synthesis and the planner bridge.
#pragma once

#include "database.hpp"
#include "net/router.hpp"
#include "request_gate.hpp"

namespace talvek::http {

// Also makes a solver context beside start-up, under a pass of `gate`.
void install_formal_routes(net::Router& routes, RequestGate& gate, store::Database& db);

} // namespace talvek::http
