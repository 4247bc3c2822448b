// What the supervisor needs from the operating system to run the engine: start it with piped
// standard streams, hear about its output and its end, bind it to the host's lifetime, kill it.
#pragma once

#include "core/result.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace talvek {

struct EngineEvent {
    enum class Kind { stdout_line, stderr_line, read_error, terminated };
    Kind kind;
    std::string text;  // the line (without its line feed), or the read error's description
    int exit_code = 0; // terminated: the exit status, or 128 + signal number
};

// A running engine. All methods may be called from any thread.
class EngineProcess {
  public:
    virtual ~EngineProcess() = default;
    virtual Status write_stdin(std::string_view bytes) = 0;
    // Kills the engine (and what it started); harmless when it has already ended.
    virtual void kill() = 0;
    virtual int pid() const = 0;
};

// The engine's events in order; next() blocks and returns nullopt after the terminated event.
class EngineEventStream {
  public:
    virtual ~EngineEventStream() = default;
    virtual std::optional<EngineEvent> next() = 0;
};

// Keeps the engine's whole process tree tied to the host; released only when the host ends.
class ProcessTreeBinding {
  public:
    virtual ~ProcessTreeBinding() = default;
    // Ends every process of the tree; used on every exit path of the host.
    virtual void kill_tree() = 0;
};

struct LaunchedEngine {
    std::shared_ptr<EngineProcess> process;
    std::unique_ptr<EngineEventStream> events;
};

class Launcher {
  public:
    virtual ~Launcher() = default;
    // Fails when the executable is missing or cannot be started.
    virtual Result<LaunchedEngine> launch(const std::string& executable) = 0;
    // Fails with the system's description when the binding cannot be made.
    virtual Result<std::shared_ptr<ProcessTreeBinding>> bind_to_host_lifetime(EngineProcess&) = 0;
};

} // namespace talvek
