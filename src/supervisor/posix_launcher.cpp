/*
 * Runs the engine as a Linux child process, with pipes for its three standard streams and a pidfd
 * that reports its end. launch forks a child that becomes the leader of its own process group and
 * arms a parent-death signal before exec; a close-on-exec report pipe tells launch whether exec
 * failed. PosixEngineProcess writes to the engine's stdin and kills it. PosixEventStream polls
 * stdout, stderr and the pidfd, splits output into lines, and queues a terminated event once it
 * reaps the child; both objects share one PidFd.
 */
#include "supervisor/posix_launcher.hpp"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace talvek {
namespace {

// A line longer than this cannot be an announcement; it is dropped rather than buffered.
constexpr std::size_t kMaxLine = 1 << 20;

std::string errno_text(int code) {
    return std::strerror(code);
}

// Moves a descriptor above the standard streams so dup2 in the child never clobbers it.
int above_std_streams(int fd) {
    // F_DUPFD_CLOEXEC takes the lowest free number from 3 up and keeps close-on-exec; the low
    // descriptor is closed either way, so a failed move returns -1.
    if (fd > 2)
        return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

// Both ends start close-on-exec, so only the ends the child dup2s onto 0..2 survive exec; false
// when either move fails.
bool make_pipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    fds[0] = above_std_streams(fds[0]);
    fds[1] = above_std_streams(fds[1]);
    return fds[0] >= 0 && fds[1] >= 0;
}

// Resetting to -1 makes a second call, as from close_all, do nothing.
void close_fd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

int open_pidfd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// The process descriptor is shared by the handle and the event stream; closed with the last.
struct PidFd {
    explicit PidFd(int fd) : fd(fd) {}
    ~PidFd() { close(fd); }
    PidFd(const PidFd&) = delete;
    PidFd& operator=(const PidFd&) = delete;
    void send_kill() const { syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0); }
    int fd;
};

class PosixEngineProcess final : public EngineProcess {
  public:
    PosixEngineProcess(pid_t pid, int stdin_fd, std::shared_ptr<PidFd> pidfd)
        : pid_(pid), stdin_fd_(stdin_fd), pidfd_(std::move(pidfd)) {}
    ~PosixEngineProcess() override { close_fd(stdin_fd_); }

    // The mutex keeps writes from different threads from interleaving; the loop resumes after
    // short writes and EINTR. With SIGPIPE ignored, a closed engine stdin comes back as an error.
    Status write_stdin(std::string_view bytes) override {
        std::lock_guard<std::mutex> lock(write_mutex_);
        std::size_t written = 0;
        while (written < bytes.size()) {
            ssize_t n = write(stdin_fd_, bytes.data() + written, bytes.size() - written);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return make_error(ErrorCode::engine_start, errno_text(errno));
            }
            written += static_cast<std::size_t>(n);
        }
        return ok_status();
    }

    void kill() override {
        // The pidfd cannot hit a recycled pid; the group signal reaches what the engine started.
        pidfd_->send_kill();
        ::kill(-pid_, SIGKILL);
    }

    int pid() const override { return pid_; }

  private:
    pid_t pid_;
    int stdin_fd_;
    std::shared_ptr<PidFd> pidfd_;
    std::mutex write_mutex_;
};

class PosixEventStream final : public EngineEventStream {
  public:
    PosixEventStream(pid_t pid, int out_fd, int err_fd, std::shared_ptr<PidFd> pidfd)
        : pid_(pid), fds_{out_fd, err_fd}, pidfd_(std::move(pidfd)) {}

    ~PosixEventStream() override {
        if (!reaped_) {
            // Nobody watches the engine any more: end it and collect it.
            pidfd_->send_kill();
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        close_fd(fds_[0]);
        close_fd(fds_[1]);
    }

    // Pumps until an event is queued; once the child is reaped, the queue is emptied before
    // nullopt is returned, so terminated comes last.
    std::optional<EngineEvent> next() override {
        while (pending_.empty()) {
            if (reaped_)
                return std::nullopt;
            pump();
        }
        EngineEvent event = std::move(pending_.front());
        pending_.pop_front();
        return event;
    }

  private:
    static EngineEvent::Kind line_kind(int index) {
        return index == 0 ? EngineEvent::Kind::stdout_line : EngineEvent::Kind::stderr_line;
    }

    // Joins lines that are split across reads in this stream's buffer. When a line reaches
    // kMaxLine bytes, the buffer is cleared and the overlong flag is set, so that line is dropped
    // at its line feed; until then the buffer refills but never grows past kMaxLine.
    void emit_lines(int index, const char* data, std::size_t size) {
        std::string& buffer = buffers_[index];
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                if (!overlong_[index])
                    pending_.push_back({line_kind(index), buffer, 0});
                buffer.clear();
                overlong_[index] = false;
            } else if (buffer.size() < kMaxLine) {
                buffer.push_back(data[i]);
            } else {
                overlong_[index] = true;
                buffer.clear();
            }
        }
    }

    // One read of up to 64 KiB per poll wakeup. End of file flushes a last line that lacks a line
    // feed and closes the descriptor, so pump stops polling it. A real error queues read_error and
    // closes it too; EINTR and EAGAIN wait for the next poll.
    void read_stream(int index) {
        char chunk[65536];
        ssize_t n = read(fds_[index], chunk, sizeof chunk);
        if (n > 0) {
            emit_lines(index, chunk, static_cast<std::size_t>(n));
        } else if (n == 0) {
            if (!buffers_[index].empty() && !overlong_[index])
                pending_.push_back({line_kind(index), buffers_[index], 0});
            buffers_[index].clear();
            close_fd(fds_[index]);
        } else if (errno != EINTR && errno != EAGAIN) {
            pending_.push_back({EngineEvent::Kind::read_error, errno_text(errno), 0});
            close_fd(fds_[index]);
        }
    }

    // Runs once the pidfd reports the end. Non-blocking reads take up to 64 chunks (about 4 MiB)
    // per stream. A read that gives anything but data or EINTR ends that stream, flushing a last
    // unterminated line; the descriptors stay open until destruction.
    void drain_after_exit() {
        for (int index = 0; index < 2; ++index) {
            if (fds_[index] < 0)
                continue;
            fcntl(fds_[index], F_SETFL, fcntl(fds_[index], F_GETFL) | O_NONBLOCK);
            // Whatever the engine wrote before it ended; children that keep the pipe open
            // must not hold up the terminated event.
            for (int rounds = 0; rounds < 64 && fds_[index] >= 0; ++rounds) {
                char chunk[65536];
                ssize_t n = read(fds_[index], chunk, sizeof chunk);
                if (n > 0) {
                    emit_lines(index, chunk, static_cast<std::size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (!buffers_[index].empty() && !overlong_[index])
                    pending_.push_back({line_kind(index), buffers_[index], 0});
                buffers_[index].clear();
                break;
            }
        }
    }

    // The pidfd has already reported the exit, so there is a child to collect. Example: exit(3)
    // gives 3, and death by SIGKILL (9) gives 137; if waitpid fails, the code stays 0.
    void reap() {
        int status = 0;
        pid_t got;
        do {
            got = waitpid(pid_, &status, 0);
        } while (got < 0 && errno == EINTR);
        int code = 0;
        if (got == pid_) {
            if (WIFEXITED(status))
                code = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                code = 128 + WTERMSIG(status);
        }
        reaped_ = true;
        pending_.push_back({EngineEvent::Kind::terminated, "", code});
    }

    // Polls the open pipes and the pidfd with no timeout; index_of maps each slot back to stream 0
    // (stdout) or 1 (stderr), and the pidfd takes the last slot. Output is read before the exit is
    // handled, so the final lines come ahead of terminated.
    void pump() {
        pollfd polled[3];
        int count = 0;
        int index_of[3] = {-1, -1, -1};
        for (int index = 0; index < 2; ++index) {
            if (fds_[index] < 0)
                continue;
            polled[count] = {fds_[index], POLLIN, 0};
            index_of[count++] = index;
        }
        polled[count] = {pidfd_->fd, POLLIN, 0};
        int pid_slot = count++;
        if (poll(polled, static_cast<nfds_t>(count), -1) < 0)
            return; // EINTR: try again
        for (int slot = 0; slot < pid_slot; ++slot) {
            if (polled[slot].revents != 0)
                read_stream(index_of[slot]);
        }
        if (polled[pid_slot].revents != 0) {
            drain_after_exit();
            reap();
        }
    }

    pid_t pid_;
    int fds_[2];
    std::shared_ptr<PidFd> pidfd_;
    std::string buffers_[2];
    bool overlong_[2] = {false, false};
    bool reaped_ = false;
    std::deque<EngineEvent> pending_;
};

class ProcessGroupBinding final : public ProcessTreeBinding {
  public:
    // Holds only the group id; kill_tree reaches every process still in that group.
    explicit ProcessGroupBinding(pid_t group) : group_(group) {}
    void kill_tree() override { ::kill(-group_, SIGKILL); }

  private:
    pid_t group_;
};

// Only async-signal-safe calls between fork and exec: the host has other threads.
[[noreturn]] void run_child(const char* path, char* const argv[], pid_t parent, int in_fd,
                            int out_fd, int err_fd, int report_fd) {
    // A blocked-signal mask and ignored dispositions both survive exec, and the host ignores
    // SIGPIPE, so the child restores defaults before exec.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    // Makes the child the leader of a new group whose id is its pid, the group that the kill calls
    // target.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127); // the host died before the signal was armed
    // The report pipe carries errno back to launch; its write end is close-on-exec, so a
    // successful exec closes it and the parent reads end of file.
    if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) {
        int code = errno;
        (void)!write(report_fd, &code, sizeof code);
        _exit(127);
    }
    execve(path, argv, environ);
    int code = errno;
    (void)!write(report_fd, &code, sizeof code);
    _exit(127);
}

} // namespace

// Ignored for the whole host, so writing to an engine whose stdin has closed returns an error
// instead of ending the host.
PosixLauncher::PosixLauncher() {
    signal(SIGPIPE, SIG_IGN);
}

// Gives a readable error before any pipe or fork; a later exec failure still comes back through
// the report pipe.
Result<LaunchedEngine> PosixLauncher::launch(const std::string& executable) {
    if (access(executable.c_str(), X_OK) != 0)
        return make_error(ErrorCode::engine_start, executable + ": " + errno_text(errno));
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
    auto close_all = [&] {
        for (int* p : {in, out, err, report}) {
            close_fd(p[0]);
            close_fd(p[1]);
        }
    };
    if (!make_pipe(in) || !make_pipe(out) || !make_pipe(err) || !make_pipe(report)) {
        int code = errno;
        close_all();
        return make_error(ErrorCode::engine_start, errno_text(code));
    }
    std::string path = executable;
    char* argv[] = {path.data(), nullptr};
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        int code = errno;
        close_all();
        return make_error(ErrorCode::engine_start, errno_text(code));
    }
    if (pid == 0)
        run_child(path.c_str(), argv, parent, in[0], out[1], err[1], report[1]);

    setpgid(pid, pid); // also from this side, so the group exists before we return
    // With the child's ends closed here, end of file on stdout or stderr later means every holder
    // of the write end has closed it.
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    close_fd(report[1]);
    int child_errno = 0;
    ssize_t got;
    do {
        got = read(report[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    close_fd(report[0]);
    // Bytes on the report pipe mean exec failed; the child is reaped so that no zombie remains.
    if (got > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        close_all();
        return make_error(ErrorCode::engine_start, executable + ": " + errno_text(child_errno));
    }
    // Opened only after exec is confirmed; without a pidfd the end could not be watched, so the
    // child is killed and reaped.
    int pidfd = open_pidfd(pid);
    if (pidfd < 0) {
        int code = errno;
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close_all();
        return make_error(ErrorCode::engine_start, "pidfd_open: " + errno_text(code));
    }
    auto shared_pidfd = std::make_shared<PidFd>(pidfd);
    LaunchedEngine launched;
    launched.process = std::make_shared<PosixEngineProcess>(pid, in[1], shared_pidfd);
    launched.events = std::make_unique<PosixEventStream>(pid, out[0], err[0], shared_pidfd);
    return launched;
}

Result<std::shared_ptr<ProcessTreeBinding>>
PosixLauncher::bind_to_host_lifetime(EngineProcess& process) {
    // The child made itself a group leader and armed its parent-death signal before exec;
    // what is left to check is that the group is really its own.
    pid_t group = getpgid(process.pid());
    if (group < 0)
        return make_error(ErrorCode::bind, errno_text(errno));
    // Any other group id means the child's setpgid did not take effect, and kill_tree would signal
    // some other group.
    if (group != process.pid())
        return make_error(ErrorCode::bind, "engine is not in its own process group");
    return std::shared_ptr<ProcessTreeBinding>(std::make_shared<ProcessGroupBinding>(group));
}

} // namespace talvek
