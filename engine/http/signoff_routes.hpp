// Routes of the sign-off service: a node's sign-off record and decisions, the ledger check and
// a node's audit manifest.
#pragma once

#include "http/request_gate.hpp"
#include "net/router.hpp"
#include "store/database.hpp"

#include <cstddef>

namespace talvek::http {

// Reads are open to every known user; decisions need editor or above at the door, and the
// sign-off rules then decide each action. Bodies are held to `body_limit`.
void install_signoff_routes(net::Router& routes, RequestGate& gate, store::Database& db,
                            std::size_t body_limit);

} // namespace talvek::http
