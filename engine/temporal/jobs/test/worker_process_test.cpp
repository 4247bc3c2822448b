// The worker child process, with small shell scripts standing in for the engine binary: what
// it receives, what it keeps of the engine, and how its end is seen.
#include "temporal/jobs/worker_process.hpp"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace talvek::temporal;
using namespace std::chrono_literals;

namespace {

class ScriptDir {
  public:
    ScriptDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "talvek-worker-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScriptDir() { std::filesystem::remove_all(path_); }
    std::string script(const std::string& name, const std::string& body) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }

  private:
    std::string path_;
};

struct Ran {
    WorkerExchange exchange;
    WorkerExit exit;
};

Ran run(const std::string& binary, const std::string& request,
        std::chrono::milliseconds limit = 10s, int memory_mb = 256) {
    auto worker = WorkerProcess::start(binary, memory_mb);
    EXPECT_TRUE(worker);
    if (!worker)
        return {};
    Ran ran;
    ran.exchange = worker->exchange(request, std::chrono::steady_clock::now() + limit);
    ran.exit = worker->reap();
    return ran;
}

} // namespace

TEST(TemporalWorkerProcess, RequestInAnswerOut) {
    ScriptDir dir;
    // The flag arrives as the only argument; a large request is not cut.
    const std::string echo = dir.script("echo", "printf '%s|' \"$*\"; cat");
    const std::string request(1 << 20, 'r');
    const Ran ran = run(echo, request);
    EXPECT_TRUE(ran.exit.exited);
    EXPECT_EQ(ran.exit.code, 0);
    EXPECT_FALSE(ran.exchange.timed_out);
    EXPECT_EQ(ran.exchange.output, std::string(kWorkerFlag) + "|" + request);
}

TEST(TemporalWorkerProcess, EndsAreToldApart) {
    ScriptDir dir;
    const Ran killed = run(dir.script("die", "kill -9 $$"), "{}");
    EXPECT_FALSE(killed.exit.exited);
    EXPECT_EQ(killed.exit.code, SIGKILL);

    const Ran failed = run(dir.script("fail", "echo partial; exit 3"), "{}");
    EXPECT_TRUE(failed.exit.exited);
    EXPECT_EQ(failed.exit.code, 3);
    EXPECT_EQ(failed.exchange.output, "partial\n");

    // A child that neither reads nor ends is killed at the deadline.
    const auto started = std::chrono::steady_clock::now();
    const Ran hung = run(dir.script("hang", "exec sleep 60"), std::string(1 << 20, 'x'), 300ms);
    EXPECT_TRUE(hung.exchange.timed_out);
    EXPECT_FALSE(hung.exit.exited);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    const Ran missing = run(dir.script("gone", "") + "-not-there", "{}");
    EXPECT_TRUE(missing.exit.exited);
    EXPECT_EQ(missing.exit.code, 127);
}

TEST(TemporalWorkerProcess, KeepsNothingOfTheEngine) {
    ScriptDir dir;
    // A descriptor the engine holds open without close-on-exec must not reach the worker.
    // Far above the descriptors a fresh process opens for itself (ls its listing's own).
    const int opened = ::open("/dev/null", O_RDONLY);
    const int leaked = ::fcntl(opened, F_DUPFD, 100);
    ::close(opened);
    ASSERT_GE(leaked, 100);
    const Ran fds = run(dir.script("fds", "exec ls /proc/self/fd"), "");
    ::close(leaked);
    EXPECT_EQ(fds.exchange.output.find(std::to_string(leaked) + "\n"), std::string::npos)
        << fds.exchange.output;

    const Ran limit = run(dir.script("limit", "ulimit -v"), "", 10s, 300);
    EXPECT_EQ(limit.exchange.output, std::to_string(300 * 1024) + "\n");
}

TEST(TemporalWorkerProcess, DiesWithTheThreadThatStartedIt) {
    ScriptDir dir;
    const std::string sleeper = dir.script("sleep", "exec sleep 20");
    std::optional<WorkerProcess> worker;
    std::thread([&] {
        auto started = WorkerProcess::start(sleeper, 256);
        if (started)
            worker.emplace(std::move(*started));
        // The child arms its death signal just after the fork; a starter gone before that
        // leaves nothing to die with (the pool's threads live as long as the engine).
        std::this_thread::sleep_for(500ms);
    }).join();
    ASSERT_TRUE(worker);
    // Nobody kills it here: the reap returns only because the child went with its starter.
    const WorkerExit exit = worker->reap();
    EXPECT_FALSE(exit.exited);
    EXPECT_EQ(exit.code, SIGKILL);
}
