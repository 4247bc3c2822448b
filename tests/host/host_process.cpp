/*
 * Starts and supervises the child processes the host tests need. ChildProcess forks and execs a
 * program with an edited environment and its standard output and error sent to files, and it reaps
 * the child by polling. VirtualDisplay runs Xvfb as a ChildProcess and learns the display number
 * through a pipe. The probe helpers reread the probe folder's events file on every call, and the
 * /proc readers take liveness and parent pid from /proc/<pid>/stat.
 */
#include "host_process.hpp"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <thread>

extern char** environ;

namespace talvek::host_testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& overrides,
                           const std::string& out_file, const std::string& err_file, int keep_fd) {
    std::vector<std::string> env_text;
    // An inherited variable named in overrides is always dropped, and an override with an empty
    // value is never re-added, so an empty value unsets the variable.
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (overrides.count(name) == 0)
            env_text.push_back(entry);
    }
    for (const auto& [name, value] : overrides) {
        if (!value.empty())
            env_text.push_back(name + "=" + value);
    }
    // These pointers point into env_text and args, which stay alive until the constructor ends and
    // so outlast the execve call.
    std::vector<char*> env_ptrs, arg_ptrs;
    for (std::string& e : env_text)
        env_ptrs.push_back(e.data());
    env_ptrs.push_back(nullptr);
    std::vector<std::string> args = argv;
    for (std::string& a : args)
        arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);

    // O_CLOEXEC on these three means only their dup2 copies on descriptors 0 to 2 survive exec,
    // because dup2 leaves the close-on-exec flag off on the new descriptor.
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Clearing close-on-exec in the child only lets this one descriptor reach the program;
        // Xvfb's -displayfd argument depends on it.
        if (keep_fd >= 0)
            fcntl(keep_fd, F_SETFD, 0);
        // execve does not search PATH, so argv[0] must be a path to the file. If exec fails, the
        // child ends with 127 through _exit, which skips the atexit handlers and stdio flushes it
        // copied from the parent.
        execve(arg_ptrs[0], arg_ptrs.data(), env_ptrs.data());
        _exit(127);
    }
    close(in);
    close(out);
    close(err);
}

// Only a child that wait_for_exit has not yet reaped is killed and reaped here, so none is left
// running or as a zombie.
ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

void ChildProcess::signal(int number) const {
    ::kill(pid_, number);
}

// Polls waitpid with WNOHANG every 10 ms until the limit. Once the status is cached, later calls
// return it at once. A child ended by signal 15 reports 143.
std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    while (!status_) {
        int status = 0;
        pid_t got = waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (Clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

VirtualDisplay::VirtualDisplay(const std::string& folder) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                 "0", "1920x1080x24", "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, folder + "/xvfb.out", folder + "/xvfb.err", fds[1]);
    // The parent closes its write end, so the read loop sees end of file if Xvfb dies without
    // writing.
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    std::string number;
    // Reads one byte at a time until a newline, end of file, an error, or 20 seconds without data.
    // For example, "1\n" gives the name ":1", and no digits leaves the name empty, so ok() is
    // false.
    while (poll(&ready, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number.push_back(c);
    }
    close(fds[0]);
    if (!number.empty())
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (server_) {
        server_->signal(SIGTERM);
        server_->wait_for_exit(std::chrono::seconds(5));
    }
}

// Lines without a space are skipped. The time comes from atoll, so text that is not a number gives
// 0.
std::vector<ProbeEvent> probe_events(const std::string& probe_folder) {
    std::vector<ProbeEvent> events;
    std::ifstream in(probe_folder + "/events");
    std::string line;
    while (std::getline(in, line)) {
        std::size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        events.push_back({std::atoll(line.substr(0, space).c_str()), line.substr(space + 1)});
    }
    return events;
}

std::optional<ProbeEvent> wait_for_probe(const std::string& probe_folder, const std::string& prefix,
                                         std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    // Because this is a do-while, a zero limit still reads the events once. The first event with
    // the prefix wins.
    do {
        for (const ProbeEvent& event : probe_events(probe_folder)) {
            if (event.text.rfind(prefix, 0) == 0)
                return event;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return std::nullopt;
}

static std::string proc_stat(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool process_alive(int pid) {
    if (pid <= 0 || kill(pid, 0) != 0)
        return false;
    std::string stat = proc_stat(pid);
    std::size_t close = stat.rfind(')');
    // The state letter sits two characters after the last ')'. rfind is used because the command
    // name in parentheses may itself contain ')'. A zombie still passes kill(pid, 0), so it is
    // counted as dead here.
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

int parent_of(int pid) {
    std::string stat = proc_stat(pid);
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After ") " come the state field and then the parent pid. If the stat file cannot be read,
    // the result is -1.
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    int parent = -1;
    rest >> state >> parent;
    return parent;
}

} // namespace talvek::host_testing
