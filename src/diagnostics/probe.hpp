// Test and benchmark instrumentation, on only when TALVEK_STUDIO_PROBE_DIR names a folder:
// timestamped lines in <folder>/events (wall clock, nanoseconds) for the connection status,
// the engine's start and end, the window and the page. The token is never written. A file
// named snapshot-request in the folder makes the desktop window write window.png there.
#pragma once

#include "supervisor/supervisor.hpp"

#include <memory>
#include <mutex>
#include <string>

namespace talvek {

inline constexpr const char* kProbeVariable = "TALVEK_STUDIO_PROBE_DIR";

class Probe final : public SupervisorObserver {
  public:
    // nullptr when the variable is not set.
    static std::unique_ptr<Probe> from_environment();

    const std::string& folder() const { return folder_; }
    void event(const std::string& text);
    // The same, with the process's CPU time so far appended as " cpu-ms=N".
    void timed_event(const std::string& text);

    void connection_changed(const EngineConnection& connection) override;
    void engine_started(int pid) override;
    void shutdown_sent() override;
    void engine_terminated(int exit_code) override;

  private:
    explicit Probe(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
    std::mutex mutex_;
};

} // namespace talvek
