// Nothing the engine answered 2xx for may be lost when it is killed mid-stream.
#include "test/api_support.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <thread>

using namespace talvek::test;
using nlohmann::json;

namespace {

// Kills the engine with SIGKILL while four threads import snapshots, then requires an intact
// database and every 201-answered snapshot to be present after a restart. integrity_of runs
// SQLite's integrity check read-only and returns its first row, which is "ok" for a sound file, or
// a marker when it cannot open the file or get a row.
std::string integrity_of(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        verdict = sqlite3_step(statement) == SQLITE_ROW
                      ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                      : "no answer";
        sqlite3_finalize(statement);
    }
    // Closed on both paths, since sqlite3_open_v2 can hand back a handle even when opening fails.
    sqlite3_close(db);
    return verdict;
}

} // namespace

TEST(EngineDurability, KillDuringImportsLosesNothingAnswered) {
    TempDir dir;
    auto engine = EngineProcess::launch(dir.path());
    ASSERT_TRUE(engine);
    const Reply created = post(*engine->client(), "/v1/projects", {{"title", "Durable"}});
    ASSERT_EQ(created.status, 201);
    const std::string project = created.body["project"]["project_id"];
    const json graph = reference_graph("openpilot-aeb-asil-d");

    // Several writers keep importing; each learns the current revision from its 409s.
    std::mutex mutex;
    // Only ids the engine answered 201 for; a snapshot committed when the kill cut its reply short
    // may also be stored, which is why the check below runs one way.
    std::set<std::string> answered;
    std::atomic<bool> stop{false};
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&] {
            auto client = engine->client();
            client->set_read_timeout(2, 0);
            int revision = 1;
            while (!stop.load()) {
                const Reply reply = post(*client, "/v1/projects/" + project + "/snapshots",
                                         {{"expected_revision", revision}, {"graph", graph}});
                if (reply.status == 201) {
                    std::lock_guard<std::mutex> lock(mutex);
                    answered.insert(reply.body["snapshot_id"].get<std::string>());
                    ++acknowledged;
                    // After its own commit a writer expects one revision higher; a commit by
                    // another writer in between makes its next import a 409.
                    ++revision;
                } else if (reply.status == 409) {
                    const Reply document = get(*client, "/v1/projects/" + project);
                    if (document.status == 200)
                        revision = document.body["revision"];
                } else {
                    return; // the engine is gone
                }
            }
        });
    }
    // At least 25 acknowledged imports come before the kill, so it lands mid-stream with committed
    // data behind it.
    while (acknowledged.load() < 25)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // kill_hard reaps the engine before returning, so nothing writes the database while it is
    // checked; the writers then fail their next request and return.
    engine->kill_hard();
    stop = true;
    for (auto& writer : writers)
        writer.join();

    EXPECT_EQ(integrity_of(dir.path() + "/talvek.db"), "ok");
    auto restarted = EngineProcess::launch(dir.path());
    ASSERT_TRUE(restarted);
    const Reply document = get(*restarted->client(), "/v1/projects/" + project);
    ASSERT_EQ(document.status, 200);
    std::set<std::string> stored;
    for (const json& snapshot : document.body["snapshots"])
        stored.insert(snapshot["snapshot_id"]);
    for (const std::string& id : answered)
        EXPECT_TRUE(stored.count(id)) << id << " was answered 201";
    // Each stored snapshot raised the revision by one from 1, so three snapshots mean revision 4.
    EXPECT_EQ(document.body["revision"], static_cast<int>(stored.size()) + 1);
    restarted->send_line("shutdown");
    EXPECT_EQ(restarted->wait_exit(std::chrono::seconds(3)).code, 0);
    // Checked again after a clean shutdown, so the restart's handling of the killed state must
    // also leave a sound file.
    EXPECT_EQ(integrity_of(dir.path() + "/talvek.db"), "ok");
}
