// The desktop window on GTK 3: the frameless window "main", its web view (WebKitGTK 4.1, from
// the web view module), the command bridge and the exit path through the supervisor's hook.
#pragma once

#include "diagnostics/probe.hpp"
#include "documents/document_table.hpp"
#include "supervisor.hpp"

namespace talvek {

// Opens the toolkit's display connection; false when there is none (no display, no runtime).
bool start_desktop_toolkit(int* argc, char*** argv);

// Creates the window, runs the set-up hook once the event loop runs, and returns the exit code
// once the loop has ended. Requires start_desktop_toolkit to have succeeded.
int run_desktop_shell(EngineSupervisor& supervisor, const DocumentTable& documents, Probe* probe);

} // namespace talvek
