// The process protocol: start line, ready line, and the ways the engine ends.
#include "test/api_support.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace talvek::test;
using nlohmann::json;

namespace {

// Counts newline characters. A text that is one terminated line gives 1, and an unterminated line
// gives 0.
std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(EngineProtocol, AnnouncesReadyOnlyWhenServingAndStopsOnShutdownLine) {
    TempDir dir;
    auto engine = EngineProcess::launch(dir.path());
    ASSERT_TRUE(engine);
    // The ready event must be all of standard output so far: one JSON line carrying the port, with
    // nothing before it.
    EXPECT_EQ(engine->stdout_text(),
              "{\"event\":\"ready\",\"port\":" + std::to_string(engine->port()) + "}\n");
    // Ready means serving: the very first request is answered.
    auto client = engine->client();
    EXPECT_EQ(get(*client, "/v1/projects").status, 200);

    // The timer starts just before the shutdown line is sent, so the measured time covers only the
    // shutdown.
    const auto started = std::chrono::steady_clock::now();
    engine->send_line("shutdown");
    const ExitStatus status = engine->wait_exit(std::chrono::seconds(3));
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_LT(took, std::chrono::seconds(1)) << "shutdown must finish within a second";
    // The database was checkpointed: nothing is left in the write-ahead log.
    const auto wal = std::filesystem::path(dir.path()) / "talvek.db-wal";
    // The WAL file is either absent or empty; both show that the database was fully checkpointed.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
}

TEST(EngineProtocol, EndOfInputAndSigtermEndCleanly) {
    // Each way of ending gets its own folder and engine. The request confirms the engine is
    // serving and leaves an open connection behind.
    for (const bool by_signal : {false, true}) {
        TempDir dir;
        auto engine = EngineProcess::launch(dir.path());
        ASSERT_TRUE(engine);
        auto client = engine->client(); // an idle keep-alive connection must not hold the exit
        ASSERT_EQ(get(*client, "/v1/projects").status, 200);
        if (by_signal) {
            engine->send_signal(SIGTERM); // stdin stays open: only the signal can end it
        } else {
            engine->close_stdin();
        }
        // Both ways must end with exit code 0 within one second.
        const ExitStatus status = engine->wait_exit(std::chrono::seconds(1));
        ASSERT_TRUE(status.exited) << (by_signal ? "SIGTERM" : "end of input");
        EXPECT_EQ(status.code, 0);
    }
}

TEST(EngineProtocol, RefusesBadStartLinesWithOneLineOnEachStream) {
    TempDir dir;
    const std::string token = random_token();
    // This is a regular file, so no folder beneath it can ever be created. The case using it
    // expects its own reason, data_dir_unusable.
    const std::string file_path = dir.path() + "/plain-file";
    std::ofstream(file_path) << "x";
    const std::string bad_line = "start_line_invalid";
    // Each case pairs a start line with the reason the engine must report. The token cases show
    // that a token one character shorter than random_token gives is refused, as are uppercase
    // letters and characters that are not hex.
    const struct {
        const char* name;
        std::string line;
        std::string reason; // on the engine's failure line for the host
    } cases[] = {
        {"not json", "data_dir please", bad_line},
        {"json list", "[1,2]", bad_line},
        {"empty line", "", bad_line},
        {"relative folder", json{{"data_dir", "relative/dir"}, {"token", token}}.dump(), bad_line},
        {"empty folder", json{{"data_dir", ""}, {"token", token}}.dump(), bad_line},
        {"folder not text", json{{"data_dir", 7}, {"token", token}}.dump(), bad_line},
        {"folder under a file", json{{"data_dir", file_path + "/sub"}, {"token", token}}.dump(),
         "data_dir_unusable"},
        {"token missing", json{{"data_dir", dir.path()}}.dump(), bad_line},
        {"token too short", json{{"data_dir", dir.path()}, {"token", token.substr(1)}}.dump(),
         bad_line},
        {"token uppercase", json{{"data_dir", dir.path()}, {"token", std::string(64, 'A')}}.dump(),
         bad_line},
        {"token not hex", json{{"data_dir", dir.path()}, {"token", std::string(64, 'g')}}.dump(),
         bad_line},
    };
    for (const auto& c : cases) {
        // The engine is given the raw start line instead of being launched on a folder, so any
        // text can be tried.
        EngineProcess engine(c.line);
        EXPECT_FALSE(engine.wait_ready(std::chrono::seconds(3))) << c.name;
        const ExitStatus status = engine.wait_exit(std::chrono::seconds(3));
        ASSERT_TRUE(status.exited) << c.name << ": must exit, not crash or hang";
        EXPECT_NE(status.code, 0) << c.name;
        // Exactly one line may go to stderr and one JSON failure line to stdout. Neither may
        // contain the token from the start line.
        EXPECT_EQ(line_count(status.stderr_text), 1u) << c.name << ": " << status.stderr_text;
        EXPECT_EQ(status.stderr_text.find(token), std::string::npos) << c.name << ": token leaked";
        EXPECT_EQ(line_count(engine.stdout_text()), 1u) << c.name << ": " << engine.stdout_text();
        const json failure = json::parse(engine.stdout_text(), nullptr, false);
        EXPECT_EQ(failure.value("event", ""), "failed") << c.name;
        EXPECT_EQ(failure.value("reason", ""), c.reason) << c.name;
        EXPECT_EQ(engine.stdout_text().find(token), std::string::npos)
            << c.name << ": token leaked";
    }
}

TEST(EngineProtocol, NoStartLineAtAllEndsWithError) {
    EngineProcess engine("");
    // Closing stdin at once must end the engine with a nonzero exit code. Only the status is
    // checked here.
    engine.close_stdin();
    const ExitStatus status = engine.wait_exit(std::chrono::seconds(3));
    ASSERT_TRUE(status.exited);
    EXPECT_NE(status.code, 0);
}

TEST(EngineProtocol, RestartsOnAnExistingDatabase) {
    TempDir dir;
    std::string project_id;
    {
        auto engine = EngineProcess::launch(dir.path());
        ASSERT_TRUE(engine);
        auto client = engine->client();
        const Reply created = post(*client, "/v1/projects", {{"title", "Kept"}});
        ASSERT_EQ(created.status, 201);
        project_id = created.body["project"]["project_id"];
        engine->send_line("shutdown");
        ASSERT_EQ(engine->wait_exit(std::chrono::seconds(3)).code, 0);
    }
    // A new engine on the same folder must list the project created by the first one.
    auto engine = EngineProcess::launch(dir.path());
    ASSERT_TRUE(engine);
    auto client = engine->client();
    const Reply listed = get(*client, "/v1/projects");
    ASSERT_EQ(listed.status, 200);
    ASSERT_EQ(listed.body.size(), 1u);
    EXPECT_EQ(listed.body[0]["project_id"], project_id);
}

TEST(EngineProtocol, TheImportLimitIsASetting) {
    // Two bodies around one MiB: a graph with a long statement, just under and just over it.
    const auto import_body = [](std::size_t statement_bytes) {
        const json graph = {
            {"nodes", json::array({{{"id", "G1"},
                                    {"kind", "goal"},
                                    {"statement", std::string(statement_bytes, 's')}}})},
            {"edges", json::array()}};
        return json{{"expected_revision", 1}, {"graph", graph}}.dump();
    };
    // The child process takes the environment at launch. The variable is set just before and
    // cleared just after, so later launches do not see it.
    setenv("TALVEK_ENGINE_MAX_IMPORT_MIB", "1", 1);
    TempDir dir;
    auto engine = EngineProcess::launch(dir.path());
    unsetenv("TALVEK_ENGINE_MAX_IMPORT_MIB");
    ASSERT_TRUE(engine);
    auto client = engine->client();
    const Reply created = post(*client, "/v1/projects", {{"title", "Limits"}});
    ASSERT_EQ(created.status, 201);
    const std::string path =
        "/v1/projects/" + created.body["project"]["project_id"].get<std::string>() + "/snapshots";
    // A 1048576-byte statement plus its JSON wrapper exceeds 1 MiB and gets 413. A 1000000-byte
    // statement plus wrapper stays below 1048576 bytes and is imported.
    const auto over = client->Post(path, import_body(1024 * 1024), "application/json");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 413);
    const auto under = client->Post(path, import_body(1000 * 1000), "application/json");
    ASSERT_TRUE(under);
    EXPECT_EQ(under->status, 201) << under->body.substr(0, 200);

    // A zero, negative, non-numeric or fractional value, and 4097, must each stop the start with
    // reason settings_invalid.
    for (const char* bad : {"0", "-1", "lots", "1.5", "4097"}) {
        setenv("TALVEK_ENGINE_MAX_IMPORT_MIB", bad, 1);
        EngineProcess refused(json{{"data_dir", dir.path()}, {"token", random_token()}}.dump());
        unsetenv("TALVEK_ENGINE_MAX_IMPORT_MIB");
        EXPECT_FALSE(refused.wait_ready(std::chrono::seconds(3))) << bad;
        const ExitStatus status = refused.wait_exit(std::chrono::seconds(3));
        ASSERT_TRUE(status.exited) << bad;
        EXPECT_NE(status.code, 0) << bad;
        const json failure = json::parse(refused.stdout_text(), nullptr, false);
        EXPECT_EQ(failure.value("reason", ""), "settings_invalid") << bad;
    }
}

TEST(EngineProtocol, AppliesItsMallocSettingsAndKeepsAUsersOwn) {
    // Without GLIBC_TUNABLES, the engine must run with hugetlb=1. With the user's own value set,
    // that value must be kept as it is.
    const struct {
        const char* given; // GLIBC_TUNABLES the engine is started with; null: not set
        std::string seen;
    } cases[] = {
        {nullptr, "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", "GLIBC_TUNABLES=glibc.malloc.hugetlb=0"},
    };
    for (const auto& c : cases) {
        if (c.given != nullptr)
            setenv("GLIBC_TUNABLES", c.given, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        TempDir dir;
        auto engine = EngineProcess::launch(dir.path());
        ASSERT_TRUE(engine);
        // The /proc environ file lists the process's environment as NUL-separated NAME=value
        // entries, so a substring search finds one whole setting.
        std::ifstream file("/proc/" + std::to_string(engine->pid()) + "/environ");
        const std::string environment(std::istreambuf_iterator<char>(file), {});
        // Without the re-execution the engine's environment would hold no GLIBC_TUNABLES at all.
        EXPECT_NE(environment.find(c.seen), std::string::npos) << c.seen;
        EXPECT_EQ(get(*engine->client(), "/v1/projects").status, 200) << c.seen;
    }
    // Cleared so that later tests do not inherit it.
    unsetenv("GLIBC_TUNABLES");
}
