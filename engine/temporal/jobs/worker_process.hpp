// One check in a child process: the engine binary started with --temporal-worker, fed one
// request on its standard input, answering one document on its standard output. Whatever the
// check does to itself (a crash, a memory blow-up, a hang) ends there, not in the engine.
#pragma once

#include "core/result.hpp"

#include <chrono>
#include <string>
#include <sys/types.h>

namespace talvek::temporal {

inline constexpr const char* kWorkerFlag = "--temporal-worker";

struct WorkerExchange {
    bool timed_out = false; // killed at the deadline
    bool too_large = false; // killed for an answer past the output limit
    std::string output;
};

struct WorkerExit {
    bool exited = false; // false: ended by a signal
    int code = -1;       // exit code, or the signal number
};

class WorkerProcess {
  public:
    // Starts `binary` --temporal-worker with its address space capped at `memory_mb`. The child
    // dies with the thread that started it, keeps no descriptor of the engine's but its pipes,
    // and writes nothing to the engine's standard error.
    static Result<WorkerProcess> start(const std::string& binary, int memory_mb);

    WorkerProcess(WorkerProcess&& other) noexcept;
    WorkerProcess& operator=(WorkerProcess&&) = delete;
    ~WorkerProcess(); // kills and reaps a child still there

    // Live until reap(): another thread may kill it by this id until then.
    pid_t pid() const { return pid_; }

    // Writes `request`, closes the child's input and reads its output to the end. A child
    // still there at `deadline` is killed.
    WorkerExchange exchange(const std::string& request,
                            std::chrono::steady_clock::time_point deadline);
    // Waits for the child to end; after this its id may belong to another process.
    WorkerExit reap();

  private:
    WorkerProcess(pid_t pid, int in_fd, int out_fd) : pid_(pid), in_fd_(in_fd), out_fd_(out_fd) {}
    void close_pipes();

    pid_t pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
};

// The path of the running engine binary, for starting workers.
Result<std::string> own_binary_path();

} // namespace talvek::temporal
