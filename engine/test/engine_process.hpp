// Starts the real talvek-engine binary on a data folder and talks to it the way the host does:
// start line on stdin, ready line on stdout, "shutdown" to stop.
#pragma once

#include <chrono>
#include <httplib.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace talvek::test {

std::string engine_binary();
std::string random_token();

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

struct ExitStatus {
    bool exited = false; // false: killed by a signal or still running at the deadline
    int code = -1;
    std::string stderr_text;
};

class EngineProcess {
  public:
    // Spawns the engine and writes `start_line` plus a line feed.
    explicit EngineProcess(const std::string& start_line);
    ~EngineProcess();

    // Convenience: a valid start line for `data_dir` with a fresh token, then waits for ready.
    static std::unique_ptr<EngineProcess> launch(const std::string& data_dir);

    // Reads standard output until a ready line or end of output; empty on failure.
    std::optional<int> wait_ready(std::chrono::milliseconds limit = std::chrono::seconds(10));
    void send_line(const std::string& line);
    void close_stdin();
    ExitStatus wait_exit(std::chrono::milliseconds limit);
    void kill_hard();
    void send_signal(int signal);

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& token() const { return token_; }
    std::string stdout_text() const { return stdout_seen_; }
    // A client preset with the token, acting as the studio's first user (usr_admin); the Host
    // header is what cpp-httplib sends by itself.
    std::unique_ptr<httplib::Client> client() const;

  private:
    pid_t pid_ = -1;
    int stdin_fd_ = -1, stdout_fd_ = -1, stderr_fd_ = -1;
    int port_ = 0;
    std::string token_;
    std::string stdout_seen_;
};

} // namespace talvek::test
