// Routes of the planner source scanner and the supplier contract check.
#pragma once

#include "http/request_gate.hpp"
#include "net/router.hpp"
#include "store/database.hpp"

#include <cstddef>

namespace talvek::http {

// A scan request carries a whole source file as JSON text, so it gets room beyond `body_limit`;
// contract checks are held to `body_limit`. Every known user may call them (nothing is stored).
void install_planner_contract_routes(net::Router& routes, RequestGate& gate, store::Database& db,
                                     std::size_t body_limit);

} // namespace talvek::http
