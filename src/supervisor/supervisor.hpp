// The engine supervisor: starts the local engine with a data folder and a fresh token, ties it
// to the host's lifetime, watches for its readiness, keeps the EngineConnection record, and
// shuts it down when the host exits. Knows nothing of the window toolkit.
#pragma once

#include "supervisor/access_token.hpp"
#include "supervisor/data_folder.hpp"
#include "supervisor/engine_connection.hpp"
#include "supervisor/launcher.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace talvek {

// Test and benchmark instrumentation; every call comes without any supervisor lock held.
class SupervisorObserver {
  public:
    virtual ~SupervisorObserver() = default;
    virtual void connection_changed(const EngineConnection&) {}
    virtual void engine_started(int /*pid*/) {}
    virtual void shutdown_sent() {}
    virtual void engine_terminated(int /*exit_code*/) {}
};

struct SupervisorSettings {
    std::string engine_executable;
    DataFolderEnvironment environment;
    RandomSource random = system_random;
    std::chrono::milliseconds start_deadline{45000};
    std::chrono::milliseconds shutdown_poll{100};
    int shutdown_rounds = 60;
    SupervisorObserver* observer = nullptr;
};

enum class SetupOutcome { started, failed, fatal };

class EngineSupervisor final : public ConnectionSource {
  public:
    EngineSupervisor(Launcher& launcher, SupervisorSettings settings);
    // Ends the background tasks; an engine still running is killed first.
    ~EngineSupervisor() override;
    EngineSupervisor(const EngineSupervisor&) = delete;
    EngineSupervisor& operator=(const EngineSupervisor&) = delete;

    // engine_connection: a copy of the record, never waiting on the engine.
    EngineConnection connection() const override;

    // The set-up hook. Fails at the first failing step; "random_unavailable" means the token
    // could not be made, which the host treats as fatal.
    Status start_engine();

    // The hook's caller: any failure but the fatal one becomes the installation message.
    SetupOutcome run_setup();

    // The exit hook. Returns true when the exit must be vetoed. request_exit is called once,
    // from the shutdown task, with exit code 0 when the engine is gone.
    bool on_exit_requested(std::optional<int> exit_code,
                           const std::function<void(int)>& request_exit);

    // Last step of every exit path: ends whatever is left of the engine's process tree.
    void kill_engine_tree();

  private:
    void record_failure(const std::string& message);
    void record_failure(const EngineConnection& failed);
    void notify(const EngineConnection& connection);
    std::shared_ptr<EngineProcess> take_child();
    void watch_output(std::unique_ptr<EngineEventStream> events, std::string token);
    void on_stdout_line(const std::string& line, const std::string& token);
    void run_start_timer();
    void run_shutdown(std::function<void(int)> request_exit);
    bool sleep_unless_stopping(std::chrono::milliseconds duration);

    Launcher& launcher_;
    SupervisorSettings settings_;

    mutable std::mutex connection_mutex_;
    EngineConnection connection_;
    std::mutex child_mutex_;
    std::shared_ptr<EngineProcess> child_;
    std::mutex job_mutex_;
    std::shared_ptr<ProcessTreeBinding> job_;
    std::atomic<bool> shutdown_requested_{false};
    std::atomic<bool> engine_exited_{false};

    // Lets the destructor cut the start timer short; never held with the locks above.
    std::mutex stop_mutex_;
    std::condition_variable stop_signal_;
    bool stopping_ = false;
    std::thread watcher_;
    std::thread start_timer_;
    std::thread shutdown_task_;
};

} // namespace talvek
