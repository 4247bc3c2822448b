// The engine launcher on Linux: fork/exec with piped standard streams, its own process group,
// and a parent-death signal so that a host killed outright takes the engine with it.
#pragma once

#include "supervisor/launcher.hpp"

namespace talvek {

class PosixLauncher final : public Launcher {
  public:
    // Ignores SIGPIPE process-wide: a write to an engine that has just died must fail with
    // EPIPE rather than end the host.
    PosixLauncher();

    // Must be called from a thread that lives as long as the host (the main thread): the
    // parent-death signal fires when the launching thread ends, not only the process.
    Result<LaunchedEngine> launch(const std::string& executable) override;
    Result<std::shared_ptr<ProcessTreeBinding>> bind_to_host_lifetime(EngineProcess&) override;
};

} // namespace talvek
