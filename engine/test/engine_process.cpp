/*
 * Runs the engine binary as a child with its three standard streams on pipes and drives it over
 * them: the constructor writes the start line, wait_ready reads the first stdout line for the
 * port, client() builds HTTP clients carrying the token, and wait_exit or kill_hard end and reap
 * the child. pid_ becomes -1 once reaped, so the destructor kills and waits only for a child not
 * yet reaped.
 */
#include "test/engine_process.hpp"

#include "core/random.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace talvek::test {

// TALVEK_TEST_ENGINE runs the same tests against another build of the engine.
std::string engine_binary() {
    const char* other = std::getenv("TALVEK_TEST_ENGINE");
    // A variable that is set but empty falls back to the built-in path.
    return other != nullptr && *other != '\0' ? other : TALVEK_ENGINE_BINARY;
}

std::string random_token() {
    return random_id("", 32);
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "talvek-engine-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    // Without a folder the path stays empty and the destructor removes nothing; the error_code
    // keeps remove_all from throwing out of it.
    path_ = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

EngineProcess::EngineProcess(const std::string& start_line) {
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps every pipe end out of the exec'd engine except the three dup2 copies, which
    // do not carry the flag; otherwise the engine would hold its own stdin writer and close_stdin
    // could never end its input.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        std::abort();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        const std::string binary = engine_binary();
        // No arguments; exit code 127 reports an exec failure.
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_fd_ = in[1];
    stdout_fd_ = out[0];
    stderr_fd_ = err[0];
    const auto parsed = nlohmann::json::parse(start_line, nullptr, false);
    // The token is kept only when the start line is an object with a string token; otherwise
    // client() sends an empty one.
    if (parsed.is_object() && parsed.contains("token") && parsed["token"].is_string())
        token_ = parsed["token"].get<std::string>();
    send_line(start_line);
}

EngineProcess::~EngineProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {stdin_fd_, stdout_fd_, stderr_fd_})
        if (fd >= 0)
            close(fd);
}

std::unique_ptr<EngineProcess> EngineProcess::launch(const std::string& data_dir) {
    const nlohmann::json line = {{"data_dir", data_dir}, {"token", random_token()}};
    auto engine = std::make_unique<EngineProcess>(line.dump());
    if (!engine->wait_ready())
        return nullptr;
    return engine;
}

std::optional<int> EngineProcess::wait_ready(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto newline = stdout_seen_.find('\n');
        if (newline != std::string::npos) {
            const auto line =
                nlohmann::json::parse(stdout_seen_.substr(0, newline), nullptr, false);
            // Only the first line counts: one that is not a ready event with an integer port fails
            // at once, while {"event":"ready","port":41234} yields 41234.
            if (line.is_object() && line.value("event", "") == "ready" && line.contains("port") &&
                line["port"].is_number_integer()) {
                port_ = line["port"].get<int>();
                return port_;
            }
            return std::nullopt;
        }
        pollfd fd{stdout_fd_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // At least 1 ms, so a deadline reached mid-loop never polls with 0; a timeout just
        // rechecks the deadline.
        if (poll(&fd, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = read(stdout_fd_, buffer, sizeof buffer);
        // End of output means the engine closed stdout, so no ready line can follow.
        if (n <= 0)
            return std::nullopt;
        stdout_seen_.append(buffer, static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

void EngineProcess::send_line(const std::string& line) {
    const std::string text = line + "\n";
    if (stdin_fd_ >= 0)
        (void)!write(stdin_fd_, text.data(), text.size());
}

void EngineProcess::close_stdin() {
    if (stdin_fd_ >= 0)
        close(stdin_fd_);
    stdin_fd_ = -1;
}

ExitStatus EngineProcess::wait_exit(std::chrono::milliseconds limit) {
    ExitStatus status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    while (true) {
        // WNOHANG with 5 ms sleeps puts a deadline on the wait; at the deadline the status stays
        // not exited with code -1, and pid_ is kept for the destructor.
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            status.exited = WIFEXITED(raw);
            // A death by signal reports -1 here, not the signal number.
            status.code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buffer[4096];
    // Non-blocking, so the drain stops at EAGAIN instead of blocking if something still holds the
    // write end.
    fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
    ssize_t n;
    while ((n = read(stderr_fd_, buffer, sizeof buffer)) > 0)
        status.stderr_text.append(buffer, static_cast<std::size_t>(n));
    return status;
}

void EngineProcess::send_signal(int signal) {
    if (pid_ > 0)
        ::kill(pid_, signal);
}

void EngineProcess::kill_hard() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    // Reaped before returning, so the caller knows the process is gone.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::unique_ptr<httplib::Client> EngineProcess::client() const {
    // A fresh client on each call; port_ is 0 until wait_ready has succeeded.
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_default_headers({{"X-Talvek-Token", token_}, {"X-Talvek-User-Id", "usr_admin"}});
    client->set_read_timeout(30, 0);
    // The web view and Chromium send with TCP_NODELAY; without it httplib's separate head and
    // body writes wait on the engine's delayed ACK, about 40 ms on every POST.
    client->set_tcp_nodelay(true);
    return client;
}

} // namespace talvek::test
