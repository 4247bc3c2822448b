// Routes of the formal and integration services: envelope synthesis and the planner bridge.
#pragma once

#include "database.hpp"
#include "request_gate.hpp"

#include <httplib.h>

namespace talvek::http {

void install_formal_routes(httplib::Server& server, RequestGate& gate, store::Database& db);

} // namespace talvek::http
