// Runs the real talvek-studio (and an Xvfb display) from a test: environment, output files,
// the probe's event lines, and waiting for the process to end.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace talvek::host_testing {

using Clock = std::chrono::steady_clock;

class ChildProcess {
  public:
    // Starts `argv` with the current environment plus `overrides` (an empty value unsets the
    // variable), standard output and error into the given files.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& overrides, const std::string& out_file,
                 const std::string& err_file, int keep_fd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return pid_; }
    void signal(int number) const;
    // The exit status (or 128 + signal) once it ended within the limit.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);

  private:
    int pid_ = -1;
    std::optional<int> status_;
};

// An Xvfb server on a free display number, for the life of the object.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& folder);
    ~VirtualDisplay();
    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; } // ":N"

  private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

// The probe's lines ("<ns> <event …>") and waiting for one that starts with a prefix.
struct ProbeEvent {
    long long time_ns;
    std::string text;
};
std::vector<ProbeEvent> probe_events(const std::string& probe_folder);
std::optional<ProbeEvent> wait_for_probe(const std::string& probe_folder, const std::string& prefix,
                                         std::chrono::milliseconds limit);

bool process_alive(int pid);
int parent_of(int pid);

} // namespace talvek::host_testing
