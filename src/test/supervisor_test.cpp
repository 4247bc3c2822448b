// The supervisor against a real child process (the stand-in engine) on real pipes.
#include "supervisor/posix_launcher.hpp"
#include "supervisor/supervisor.hpp"
#include "test/test_support.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace talvek {
namespace {

using namespace std::chrono_literals;
using testing::process_alive;
using testing::read_text;
using testing::TempFolder;
using testing::wait_until;

// Keeps every connection record it is handed, in order. The history sits behind a mutex and the
// pid and exit code are atomics, so the test thread can poll them while the supervisor reports.
class RecordingObserver : public SupervisorObserver {
  public:
    void connection_changed(const EngineConnection& connection) override {
        std::lock_guard<std::mutex> lock(mutex_);
        history_.push_back(connection);
    }
    void engine_started(int pid) override { pid_ = pid; }
    void engine_terminated(int code) override { exit_code_ = code; }

    // Returns a copy taken under the lock, so callers can index and size it without holding the
    // lock.
    std::vector<EngineConnection> history() {
        std::lock_guard<std::mutex> lock(mutex_);
        return history_;
    }
    // pid_ stays 0 until an engine has started, which the setup tests use as proof that none was
    // launched; exit_code_ stays -1 until the engine has ended.
    std::atomic<int> pid_{0};
    std::atomic<int> exit_code_{-1};

  private:
    std::mutex mutex_;
    std::vector<EngineConnection> history_;
};

class SupervisorTest : public ::testing::Test {
  protected:
    // Like a real engine, the stand-in reads its start line first, so that an engine which
    // ends at once does not make the host's write of that line fail.
    SupervisorSettings settings(const std::string& plan) {
        // Plans that do not read the start line themselves get a first step that stores it in
        // "start-line-read"; for example "hang" becomes "startline>FOLDER/start-line-read|hang".
        std::string full = plan.rfind("startline>", 0) == 0
                               ? plan
                               : "startline>" + folder.file("start-line-read") + "|" + plan;
        setenv("TALVEK_FAKE_ENGINE_PLAN", full.c_str(), 1);
        SupervisorSettings s;
        s.engine_executable = TALVEK_FAKE_ENGINE;
        s.environment.data_dir = data_dir();
        s.observer = &observer;
        return s;
    }
    // A nested folder that does not exist yet, so a test can check that setup creates it.
    std::string data_dir() const { return folder.file("data/projects"); }
    std::string ready_line(int port) const {
        // A plan step whose printed line is the announcement; port 8123 gives out
        // {"event":"ready","port":8123}.
        return R"(out {"event":"ready","port":)" + std::to_string(port) + "}";
    }

    TempFolder folder;
    RecordingObserver observer;
    PosixLauncher launcher;
};

bool is_status(const EngineSupervisor& s, ConnectionStatus status) {
    return s.connection().status == status;
}

TEST_F(SupervisorTest, ReadyLineMakesTheRecordReadyWithTheStartLineToken) {
    std::string start = folder.file("start-line");
    EngineSupervisor supervisor(launcher,
                                settings("startline>" + start + "|" + ready_line(8123) + "|hang"));
    // Before run_setup the record is "starting".
    EXPECT_EQ(supervisor.connection().status, ConnectionStatus::starting);
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::ready); }));

    EngineConnection ready = supervisor.connection();
    EXPECT_EQ(ready.base_url, "http://127.0.0.1:8123");
    ASSERT_TRUE(ready.token.has_value());
    EXPECT_EQ(ready.error, std::nullopt);
    // The start line the host wrote is JSON with the data folder and a token, and that token must
    // equal the one in the ready record.
    EXPECT_EQ(read_text(start),
              R"({"data_dir":")" + data_dir() + R"(","token":")" + *ready.token + "\"}\n");
    EXPECT_TRUE(std::filesystem::is_directory(data_dir()));
}

// Each line must leave the record "starting"; the good line after it proves it was read first.
TEST_F(SupervisorTest, LinesThatAreNotAValidAnnouncementChangeNothing) {
    // Every entry except the last is printed on standard output but fails as an announcement: a
    // port of 0, 70000 or -1, a string or fractional port, the wrong event, no event, an array,
    // plain text, or unfinished JSON. The last entry has a valid announcement, but on standard
    // error.
    const std::vector<std::string> ignored = {
        R"(out {"event":"ready","port":0})",
        R"(out {"event":"ready","port":70000})",
        R"(out {"event":"ready","port":"8123"})",
        R"(out {"event":"ready","port":-1})",
        R"(out {"event":"ready","port":8123.5})",
        R"(out {"event":"started","port":8123})",
        R"(out {"port":8123})",
        R"(out [{"event":"ready","port":8123}])",
        "out engine v0.2 listening",
        R"(out {"event":"ready","port":8123)",
        R"(err {"event":"ready","port":8123})",
    };
    for (const std::string& line : ignored) {
        SCOPED_TRACE(line);
        // A fresh observer for each case, so the count below starts from zero.
        RecordingObserver seen;
        SupervisorSettings s = settings(line + "|" + ready_line(4321) + "|hang");
        s.observer = &seen;
        EngineSupervisor supervisor(launcher, s);
        ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
        ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::ready); }));
        // Exactly one change, the 4321 announcement, shows the ignored line produced no record of
        // its own.
        ASSERT_EQ(seen.history().size(), 1u);
        EXPECT_EQ(seen.history()[0].base_url, "http://127.0.0.1:4321");
    }
}

TEST_F(SupervisorTest, AnnouncementWithSpacesAndExtraKeysCounts) {
    // The step prints the line with two leading and two trailing spaces, spaces around the colons,
    // an extra key, and 65535, the top valid port.
    EngineSupervisor supervisor(
        launcher, settings(R"(out   { "version": "1", "event" : "ready", "port": 65535 }  |hang)"));
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::ready); }));
    EXPECT_EQ(supervisor.connection().base_url, "http://127.0.0.1:65535");
}

TEST_F(SupervisorTest, SecondAnnouncementIsIgnored) {
    EngineSupervisor supervisor(
        launcher, settings(ready_line(8123) + "|err noise|" + ready_line(9000) + "|exit 0"));
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::failed); }));
    auto history = observer.history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].base_url, "http://127.0.0.1:8123");
    EXPECT_EQ(history[1].error, failure_text::kEngineStopped);
}

TEST_F(SupervisorTest, EngineExitingWhileReadyFailsTheRecord) {
    EngineSupervisor supervisor(launcher, settings(ready_line(8123) + "|sleep 50|exit 3"));
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::failed); }));
    EngineConnection failed = supervisor.connection();
    EXPECT_EQ(failed.error, failure_text::kEngineStopped);
    // Once the engine has ended, the address and token are cleared.
    EXPECT_EQ(failed.base_url, std::nullopt);
    EXPECT_EQ(failed.token, std::nullopt);
    EXPECT_EQ(observer.exit_code_.load(), 3);
    // connection_json writes absent fields as JSON null.
    EXPECT_EQ(connection_json(failed),
              std::string(R"({"status":"failed","base_url":null,"token":null,"error":")") +
                  failure_text::kEngineStopped + "\"}");
}

// The engine's failure line decides the message shown once it has ended; without one (or with
// a reason the host has no text for) the engine simply stopped.
TEST_F(SupervisorTest, EngineThatGaveUpIsReportedByItsReason) {
    // Each case lists the plan lines, the expected error text, and the reason the record should
    // keep; the data_dir_unusable case expects the installation text and no reason, and the case
    // on standard error and the garbage line both expect "engine stopped".
    const std::string file = "/data/projects/talvek.db";
    const struct {
        std::string lines;
        std::string error;
        std::optional<std::string> reason;
    } cases[] = {
        {R"(out {"event":"failed","reason":"store_damaged","path":")" + file + R"("})",
         failure_text::kStoreDamagedLead + file + failure_text::kStoreDamagedAdvice,
         "store_damaged"},
        {R"(err talvek-engine: newer|out {"event":"failed","reason":"store_newer_version","path":")" +
             file + R"("})",
         failure_text::kStoreNewerLead + file + failure_text::kStoreNewerAdvice,
         "store_newer_version"},
        {R"(out {"event":"failed","reason":"data_dir_unusable","path":"/data"})",
         failure_text::kInstallation, std::nullopt},
        {R"(out {"event":"failed","reason":"listen_failed"})", failure_text::kEngineStopped,
         std::nullopt},
        {R"(err {"event":"failed","reason":"store_damaged","path":"/x"})",
         failure_text::kEngineStopped, std::nullopt},
        {"out garbage", failure_text::kEngineStopped, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        RecordingObserver seen;
        SupervisorSettings s = settings(c.lines + "|exit 1");
        s.observer = &seen;
        EngineSupervisor supervisor(launcher, s);
        ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
        ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::failed); }));
        const EngineConnection failed = supervisor.connection();
        EXPECT_EQ(failed.error, c.error);
        EXPECT_EQ(failed.reason, c.reason);
        // A path is expected only in the cases that keep a reason.
        EXPECT_EQ(failed.path, c.reason ? std::optional<std::string>(file) : std::nullopt);
        EXPECT_EQ(seen.history().size(), 1u) << "one failure, not a generic one replaced later";
    }
}

TEST_F(SupervisorTest, SilentEngineIsKilledWhenTheStartTimerFires) {
    // Standard error output does not count as an announcement, so the engine stays silent until
    // the 100 ms deadline.
    SupervisorSettings s = settings("err still loading|hang");
    s.start_deadline = 100ms;
    EngineSupervisor supervisor(launcher, s);
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    int pid = observer.pid_.load();
    // The expected records are the timeout first, then "engine stopped" once the killed engine is
    // reaped.
    ASSERT_TRUE(wait_until([&] { return observer.history().size() >= 2; }));
    auto history = observer.history();
    EXPECT_EQ(history[0].error, failure_text::kStartTimeout);
    EXPECT_EQ(history[1].error, failure_text::kEngineStopped);
    // A kill by SIGKILL is reported as 128 plus the signal number.
    EXPECT_EQ(observer.exit_code_.load(), 128 + SIGKILL);
    EXPECT_TRUE(wait_until([&] { return !process_alive(pid); }));
}

TEST_F(SupervisorTest, StartTimerLeavesAReadyEngineAlone) {
    SupervisorSettings s = settings(ready_line(8123) + "|hang");
    // The 50 ms deadline passes while the engine is already ready; the 150 ms sleep covers three
    // such deadlines.
    s.start_deadline = 50ms;
    EngineSupervisor supervisor(launcher, s);
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::ready); }));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(supervisor.connection().status, ConnectionStatus::ready);
    EXPECT_TRUE(process_alive(observer.pid_.load()));
}

TEST_F(SupervisorTest, SetupFailuresShowTheInstallationMessageAndStartNoEngine) {
    struct Case {
        const char* name;
        std::optional<std::string> data_dir;
        std::string executable;
    };
    std::string marker = folder.file("engine-ran");
    // Each case breaks one setup input; if an engine were launched anyway, its startline step
    // would create the marker file.
    const std::vector<Case> cases = {
        {"relative data folder", std::string("relative/projects"), TALVEK_FAKE_ENGINE},
        {"empty data folder", std::string(""), TALVEK_FAKE_ENGINE},
        {"folder under a file", folder.file("marker-file/projects"), TALVEK_FAKE_ENGINE},
        {"data folder not UTF-8", folder.file("bad-\xff"), TALVEK_FAKE_ENGINE},
        {"engine missing", folder.file("data"), folder.file("no-such-engine")},
        {"engine not executable", folder.file("data"), folder.file("marker-file")},
    };
    // A regular file, so "marker-file/projects" cannot become a folder and running it as the
    // engine fails; the list above only holds its path, so it can be written after the list is
    // built.
    std::ofstream(folder.file("marker-file")) << "not a folder\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupervisorSettings s = settings("startline>" + marker + "|hang");
        s.environment.data_dir = c.data_dir;
        s.engine_executable = c.executable;
        EngineSupervisor supervisor(launcher, s);
        EXPECT_EQ(supervisor.run_setup(), SetupOutcome::failed);
        EngineConnection failed = supervisor.connection();
        EXPECT_EQ(failed.status, ConnectionStatus::failed);
        EXPECT_EQ(failed.error, failure_text::kInstallation);
        // The fixture's observer is shared by all cases, so this proves that no case started an
        // engine.
        EXPECT_EQ(observer.pid_.load(), 0);
    }
    // Gives any engine that did start time to write the marker before the check.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(SupervisorTest, RandomFailureIsFatalAndStartsNoEngine) {
    SupervisorSettings s = settings("hang");
    // A random source that fails makes the outcome "fatal" rather than "failed".
    s.random = [](RandomBytes&) {
        return Status(make_error(ErrorCode::random_unavailable, "ENOSYS"));
    };
    EngineSupervisor supervisor(launcher, s);
    EXPECT_EQ(supervisor.run_setup(), SetupOutcome::fatal);
    EXPECT_EQ(observer.pid_.load(), 0);
}

TEST_F(SupervisorTest, CloseSendsShutdownOnceAndExitsWithZeroWhenTheEngineEnds) {
    std::string received = folder.file("received");
    EngineSupervisor supervisor(launcher,
                                settings(ready_line(8123) + "|await>" + received + "|exit 0"));
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::ready); }));

    std::atomic<int> exits{0};
    std::atomic<int> exit_code{-1};
    auto request_exit = [&](int code) {
        exit_code = code;
        ++exits;
    };
    auto asked = std::chrono::steady_clock::now();
    // A second request while the shutdown is under way also returns true, but the callback must
    // still run only once.
    EXPECT_TRUE(supervisor.on_exit_requested(std::nullopt, request_exit));
    EXPECT_TRUE(supervisor.on_exit_requested(std::nullopt, request_exit));
    ASSERT_TRUE(wait_until([&] { return exits.load() == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    EXPECT_EQ(exit_code.load(), 0);
    // Once the exit has happened, further requests return false.
    EXPECT_FALSE(supervisor.on_exit_requested(0, request_exit));
    EXPECT_EQ(read_text(received), "shutdown\n");
    EXPECT_TRUE(wait_until([&] { return observer.exit_code_.load() == 0; }));
    // Waits a little so that a late second callback would be counted.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(exits.load(), 1);
}

TEST_F(SupervisorTest, EngineIgnoringShutdownIsKilledAfterTheLastRound) {
    SupervisorSettings s = settings(ready_line(8123) + "|hang");
    // Five rounds of 10 ms; the engine hangs, so the exit still reports 0 and the engine must be
    // killed.
    s.shutdown_poll = 10ms;
    s.shutdown_rounds = 5;
    EngineSupervisor supervisor(launcher, s);
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::ready); }));
    int pid = observer.pid_.load();
    std::atomic<int> exit_code{-1};
    EXPECT_TRUE(supervisor.on_exit_requested(std::nullopt, [&](int code) { exit_code = code; }));
    ASSERT_TRUE(wait_until([&] { return exit_code.load() == 0; }));
    EXPECT_TRUE(wait_until([&] { return !process_alive(pid); }));
    EXPECT_TRUE(wait_until([&] { return observer.exit_code_.load() == 128 + SIGKILL; }));
}

TEST_F(SupervisorTest, ShutdownAfterAFailedStartWaitsAllRoundsThenExits) {
    SupervisorSettings s = settings("hang");
    // A relative data folder makes setup fail, so no engine runs.
    s.environment.data_dir = "relative";
    s.shutdown_poll = 10ms;
    s.shutdown_rounds = 5;
    EngineSupervisor supervisor(launcher, s);
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::failed);
    std::atomic<int> exit_code{-1};
    auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(supervisor.on_exit_requested(std::nullopt, [&](int code) { exit_code = code; }));
    ASSERT_TRUE(wait_until([&] { return exit_code.load() == 0; }));
    // Even with no engine, the exit waits through all 5 rounds of 10 ms, which is at least 50 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 50ms);
}

TEST_F(SupervisorTest, KillingTheTreeEndsWhatTheEngineStarted) {
    std::string child_pid_file = folder.file("grandchild");
    EngineSupervisor supervisor(
        launcher, settings("child>" + child_pid_file + "|" + ready_line(8123) + "|hang"));
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    ASSERT_TRUE(wait_until([&] { return is_status(supervisor, ConnectionStatus::ready); }));
    int grandchild = std::atoi(read_text(child_pid_file).c_str());
    ASSERT_TRUE(process_alive(grandchild));
    supervisor.kill_engine_tree();
    EXPECT_TRUE(wait_until([&] { return !process_alive(grandchild); }));
    EXPECT_TRUE(wait_until([&] { return !process_alive(observer.pid_.load()); }));
}

// Read errors cannot be provoked on a real pipe; a scripted event stream stands in for it.
class ScriptedStream : public EngineEventStream {
  public:
    explicit ScriptedStream(std::vector<EngineEvent> events) : events_(std::move(events)) {}
    // Hands out the events in order, then nullopt to signal the end of the stream.
    std::optional<EngineEvent> next() override {
        if (index_ >= events_.size())
            return std::nullopt;
        return events_[index_++];
    }

  private:
    std::vector<EngineEvent> events_;
    std::size_t index_ = 0;
};

// A process whose writes succeed and are dropped, whose kill does nothing, and which reports pid
// 1.
class InertProcess : public EngineProcess {
  public:
    Status write_stdin(std::string_view) override { return ok_status(); }
    void kill() override {}
    int pid() const override { return 1; }
};

class ScriptedLauncher : public Launcher {
  public:
    explicit ScriptedLauncher(std::vector<EngineEvent> events) : events_(std::move(events)) {}
    // Each launch gets a new stream over a copy of the events and ignores the executable path.
    Result<LaunchedEngine> launch(const std::string&) override {
        return LaunchedEngine{std::make_shared<InertProcess>(),
                              std::make_unique<ScriptedStream>(events_)};
    }
    Result<std::shared_ptr<ProcessTreeBinding>> bind_to_host_lifetime(EngineProcess&) override {
        // A result that holds a null binding.
        return std::shared_ptr<ProcessTreeBinding>();
    }

  private:
    std::vector<EngineEvent> events_;
};

TEST_F(SupervisorTest, ReadErrorFailsTheRecordAndReadingGoesOn) {
    using Kind = EngineEvent::Kind;
    // Ready, then a read error, then a second announcement, then termination.
    ScriptedLauncher scripted({{Kind::stdout_line, R"({"event":"ready","port":8123})", 0},
                               {Kind::read_error, "EIO", 0},
                               {Kind::stdout_line, R"({"event":"ready","port":9000})", 0},
                               {Kind::terminated, "", 0}});
    SupervisorSettings s = settings("");
    EngineSupervisor supervisor(scripted, s);
    ASSERT_EQ(supervisor.run_setup(), SetupOutcome::started);
    // Three records: ready, the read failure, and "engine stopped". The 9000 announcement after
    // the error adds none, and the termination is still seen, so reading went on past the error.
    ASSERT_TRUE(wait_until([&] { return observer.history().size() == 3; }));
    auto history = observer.history();
    EXPECT_EQ(history[0].status, ConnectionStatus::ready);
    EXPECT_EQ(history[1].error, failure_text::kReadError);
    EXPECT_EQ(history[2].error, failure_text::kEngineStopped);
}

} // namespace
} // namespace talvek
