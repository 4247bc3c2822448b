// Runs the host without a window: the browser window server plus the engine supervisor, until
// SIGINT or SIGTERM, which go through the same exit hook as closing the window.
#pragma once

#include "diagnostics/probe.hpp"
#include "documents/document_table.hpp"
#include "supervisor/supervisor.hpp"

#include <optional>

namespace talvek {

// Must run on the main thread before any other thread exists (it blocks the stop signals for
// every thread it starts). Returns the process exit code.
int run_browser_mode(EngineSupervisor& supervisor, const DocumentTable& documents, int port,
                     Probe* probe);

} // namespace talvek
