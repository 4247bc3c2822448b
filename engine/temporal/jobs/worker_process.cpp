#include "temporal/jobs/worker_process.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvek::temporal {
namespace {

// A result with a trace of the largest horizon stays far below this.
constexpr std::size_t kMaxOutputBytes = 64u * 1024u * 1024u;

void close_fd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Between fork and exec only async-signal-safe calls: the engine has other threads whose
// locks the child inherits in whatever state they were.
[[noreturn]] void become_worker(const char* binary, int in_fd, int out_fd, int null_fd,
                                pid_t parent, rlim_t memory_bytes) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) // the engine died before the line above
        _exit(127);
    if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(null_fd, 2) < 0)
        _exit(127);
    if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
        for (int fd = 3; fd < 65536; ++fd)
            ::close(fd);
    }
    const struct rlimit cap { memory_bytes, memory_bytes };
    setrlimit(RLIMIT_AS, &cap);
    signal(SIGPIPE, SIG_DFL);
    char* const argv[] = {const_cast<char*>(binary), const_cast<char*>(kWorkerFlag), nullptr};
    execv(binary, argv);
    _exit(127);
}

} // namespace

Result<std::string> own_binary_path() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return make_error(ErrorCode::internal,
                          "cannot find the engine binary for temporal workers");
    return std::string(path, static_cast<std::size_t>(length));
}

Result<WorkerProcess> WorkerProcess::start(const std::string& binary, int memory_mb) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return make_error(ErrorCode::internal, "cannot make a pipe for a temporal worker");
    if (pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return make_error(ErrorCode::internal, "cannot make a pipe for a temporal worker");
    }
    int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const rlim_t bytes = static_cast<rlim_t>(memory_mb) * 1024u * 1024u;
    const pid_t pid = fork();
    if (pid == 0)
        become_worker(binary.c_str(), in[0], out[1], null_fd, parent, bytes);
    ::close(in[0]);
    ::close(out[1]);
    close_fd(null_fd);
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return make_error(ErrorCode::internal, "cannot start a temporal worker");
    }
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    return WorkerProcess(pid, in[1], out[0]);
}

WorkerProcess::WorkerProcess(WorkerProcess&& other) noexcept
    : pid_(other.pid_), in_fd_(other.in_fd_), out_fd_(other.out_fd_) {
    other.pid_ = -1;
    other.in_fd_ = other.out_fd_ = -1;
}

WorkerProcess::~WorkerProcess() {
    close_pipes();
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap();
    }
}

void WorkerProcess::close_pipes() {
    close_fd(in_fd_);
    close_fd(out_fd_);
}

namespace {

// Writes what the pipe takes of the rest of `request`; a child gone or no longer reading
// closes its input (its output tells what happened).
void feed(int& fd, const std::string& request, std::size_t& written) {
    const ssize_t n = ::write(fd, request.data() + written, request.size() - written);
    if (n > 0)
        written += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
        close_fd(fd);
}

// Appends what the pipe holds; closes it at the end of the output.
void collect(int& fd, std::string& output) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        close_fd(fd);
    else if (n > 0)
        output.append(buffer, static_cast<std::size_t>(n));
}

} // namespace

// Writes and reads at once: a child that answers before it has read everything, or never
// reads, cannot block the exchange past the deadline.
WorkerExchange WorkerProcess::exchange(const std::string& request,
                                       std::chrono::steady_clock::time_point deadline) {
    WorkerExchange result;
    std::size_t written = 0;
    while (out_fd_ >= 0 && !result.too_large) {
        if (in_fd_ >= 0 && written == request.size())
            close_fd(in_fd_);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if ((result.timed_out = left.count() <= 0))
            break;
        pollfd fds[2] = {{out_fd_, POLLIN, 0}, {in_fd_, POLLOUT, 0}};
        const int ready = ::poll(fds, in_fd_ >= 0 ? 2 : 1,
                                 static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (in_fd_ >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)))
            feed(in_fd_, request, written);
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
            collect(out_fd_, result.output);
        result.too_large = result.output.size() > kMaxOutputBytes;
    }
    if (result.timed_out || result.too_large)
        ::kill(pid_, SIGKILL);
    close_pipes();
    return result;
}

WorkerExit WorkerProcess::reap() {
    WorkerExit exit;
    if (pid_ <= 0)
        return exit;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFEXITED(status)) {
        exit.exited = true;
        exit.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exit.code = WTERMSIG(status);
    }
    return exit;
}

} // namespace talvek::temporal
