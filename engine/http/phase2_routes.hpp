// The phase-2 servo simulation run.
#pragma once

#include "net/router.hpp"

#include <cstddef>

namespace talvek::http {

// Open to every known user: a run reads and stores nothing. Bodies are held to `body_limit`.
void install_phase2_routes(net::Router& routes, std::size_t body_limit);

} // namespace talvek::http
