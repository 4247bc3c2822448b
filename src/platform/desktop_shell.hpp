// The desktop window on GTK 3: the frameless window "main", its web view (WebKitGTK 4.1, from
// the web view module), the command bridge and the exit path through the supervisor's hook.
#pragma once

#include "diagnostics/probe.hpp"
#include "documents/document_table.hpp"
#include "platform/web_view_module.hpp"
#include "supervisor/supervisor.hpp"

namespace talvek {

// Opens the toolkit's display connection and loads the web view module. Fails with the reason
// when either cannot start (no display, no web view runtime); then nothing else may run.
Result<CreateWebView> start_desktop_toolkit(int* argc, char*** argv);

// Creates the window, runs the set-up hook once the event loop runs, and returns the exit code
// once the loop has ended. Requires start_desktop_toolkit to have succeeded.
int run_desktop_shell(EngineSupervisor& supervisor, const DocumentTable& documents, Probe* probe,
                      CreateWebView create_web_view);

} // namespace talvek
