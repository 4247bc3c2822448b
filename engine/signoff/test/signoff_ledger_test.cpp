// The sign-off ledger: the chain verifies after many decisions, a hand edit of the database
// file is found and named, the database itself refuses changes to the ledger, and a kill -9
// in the middle of a stream of decisions loses or reorders nothing that was answered.
#include "common/canonical_json.hpp"
#include "common/digest.hpp"
#include "signoff_client.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <thread>

using namespace talvek::test;
using nlohmann::json;

namespace {

// One round per node: submit, approve, revoke. The revoke leaves the node INVALIDATED so the round
// can repeat, and each round adds three ledger entries.
const char* kCycle[][2] = {
    {"usr_engineer", "SUBMIT_REVIEW"}, {"usr_assessor", "APPROVE"}, {"usr_admin", "REVOKE"}};

// SQL may call forged_digest_of(previous, entry): the chain digest of the row's entry as it is
// being rewritten.
void forged_digest(sqlite3_context* context, int, sqlite3_value** args) {
    // A NULL argument is read as an empty string.
    const auto text = [](sqlite3_value* v) {
        const auto* p = sqlite3_value_text(v);
        return std::string(p ? reinterpret_cast<const char*>(p) : "");
    };
    // The digest is sha256_hex of the previous digest followed by the entry text.
    const std::string digest = talvek::sha256_hex(text(args[0]) + text(args[1]));
    // SQLITE_TRANSIENT makes SQLite copy the text before digest goes out of scope.
    sqlite3_result_text(context, digest.c_str(), -1, SQLITE_TRANSIENT);
}

// Runs SQL on the engine's database file as an outside program would; "ok" or the error.
std::string run_sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return "cannot open";
    // Waits up to five seconds for locks held by the running engine instead of failing at once
    // with busy.
    sqlite3_busy_timeout(db, 5000);
    // forged_digest_of is registered on this connection only.
    sqlite3_create_function(db, "forged_digest_of", 2, SQLITE_UTF8, nullptr, forged_digest, nullptr,
                            nullptr);
    char* message = nullptr;
    std::string verdict = "ok";
    // Returns SQLite's error message so tests can look for the trigger's text.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        verdict = message ? message : "failed";
    sqlite3_free(message);
    sqlite3_close(db);
    return verdict;
}

// Runs a private engine in a fresh temporary directory whose database file can be edited or
// reopened. dir is declared before engine, so it exists when launch uses its path.
struct LedgerEngine {
    TempDir dir;
    std::unique_ptr<EngineProcess> engine = EngineProcess::launch(dir.path());
    std::string db_path() const { return dir.path() + "/talvek.db"; }
    SignoffClient project() {
        const ImportedProject imported =
            create_with_snapshot(*engine->client(), reference_graph("pump-review"));
        return SignoffClient(*engine, imported.project_id);
    }
};

} // namespace

// Four nodes times five rounds times three steps give 60 entries, 15 for each node.
TEST(SignoffLedger, ChainVerifiesAfterManyDecisionsAndTheManifestAgrees) {
    LedgerEngine e;
    ASSERT_TRUE(e.engine);
    SignoffClient s = e.project();
    const std::string nodes[] = {"G", "G1", "G2", "E"};
    for (int round = 0; round < 5; ++round)
        for (const auto& node : nodes)
            for (const auto& step : kCycle)
                ASSERT_EQ(s.act(step[0], node, step[1]).status, 200) << node << " " << step[1];

    const Reply project = s.verify();
    ASSERT_EQ(project.status, 200) << project.raw;
    EXPECT_EQ(project.body["is_valid"], true);
    EXPECT_EQ(project.body["total_records"], 60);
    EXPECT_FALSE(project.body.contains("tampered_log_id"));
    const Reply node = s.verify("G1");
    EXPECT_EQ(node.body["is_valid"], true);
    EXPECT_EQ(node.body["total_records"], 15);

    const Reply manifest = s.manifest("G1");
    ASSERT_EQ(manifest.status, 200) << manifest.raw;
    const json& m = manifest.body;
    EXPECT_EQ(m["schema_version"], "talvek-audit-manifest/0.1");
    EXPECT_EQ(m["total_records"], 15);
    EXPECT_EQ(m["entries"].size(), 15u);
    // The genesis digest is the first entry's own digest and equals the verifier's root digest.
    EXPECT_EQ(m["genesis_digest"], m["entries"][0]["entry_digest"]);
    EXPECT_EQ(m["latest_digest"], node.body["latest_digest"]);
    EXPECT_EQ(m["genesis_digest"], node.body["root_digest"]);
    // The manifest digest covers the canonical JSON of the manifest without its own digest field.
    json unsigned_manifest = m;
    unsigned_manifest.erase("manifest_digest");
    EXPECT_EQ(m["manifest_digest"], talvek::sha256_hex(talvek::canonical_json(unsigned_manifest)));
    // Each entry names the one before it in the project's chain.
    const Reply all = s.read("usr_admin", "G");
    const json& history = all.body["audit_history"];
    // G was acted on first, so its first entry is the project's first and links to 64 zeros.
    EXPECT_EQ(history[0]["previous_digest"], std::string(64, '0'));
    EXPECT_EQ(project.body["root_digest"], history[0]["entry_digest"]);
}

TEST(SignoffLedger, TheDatabaseRefusesToChangeOrDeleteLedgerRows) {
    LedgerEngine e;
    ASSERT_TRUE(e.engine);
    SignoffClient s = e.project();
    // One entry gives UPDATE and DELETE a row to hit.
    ASSERT_EQ(s.act("usr_engineer", "G", "SUBMIT_REVIEW").status, 200);
    EXPECT_NE(run_sql(e.db_path(), "UPDATE audit_ledger SET entry = '{}'").find("append-only"),
              std::string::npos);
    EXPECT_NE(run_sql(e.db_path(), "DELETE FROM audit_ledger").find("append-only"),
              std::string::npos);
    // The refused statements left the chain intact.
    EXPECT_EQ(s.verify().body["is_valid"], true);
}

TEST(SignoffLedger, AHandEditOfOneEntryIsFoundAndNamed) {
    struct Case {
        std::string name, sql_set;
    };
    // Each case edits the second of G1's three entries on a fresh engine.
    const Case cases[] = {
        {"rationale rewritten", "entry = replace(entry, 'routine', 'forged')"},
        {"digest overwritten", "entry_digest = '" + std::string(64, 'f') + "'"},
        {"link to the entry before overwritten",
         "previous_digest = '" + std::string(64, '0') + "'"},
        // A forger who rewrites the entry and recomputes its digest breaks the next link.
        {"digest recomputed by hand", "entry = replace(entry, 'routine', 'forged'), "
                                      "entry_digest = forged_digest_of(previous_digest, "
                                      "replace(entry, 'routine', 'forged'))"},
        {"entry moved to another node", "node_id = 'G2'"},
    };
    for (const Case& c : cases) {
        LedgerEngine e;
        ASSERT_TRUE(e.engine);
        SignoffClient s = e.project();
        // The rationale quotes another node's member: it must not pass for the real one.
        for (const auto& step : kCycle)
            ASSERT_EQ(s.act(step[0], "G1", step[1], "routine ,\"node_id\":\"G2\"}").status, 200);
        const Reply record = s.read("usr_admin", "G1");
        // Index 1 is the middle entry, so one entry follows it and can show a broken link.
        const std::int64_t target = record.body["audit_history"][1]["log_id"];
        // Drops the update trigger first so the edit succeeds and verification alone must catch
        // it.
        ASSERT_EQ(run_sql(e.db_path(), "DROP TRIGGER audit_ledger_no_update; UPDATE audit_ledger "
                                       "SET " +
                                           c.sql_set + " WHERE log_id = " + std::to_string(target)),
                  "ok");
        const Reply project = s.verify();
        EXPECT_EQ(project.body["is_valid"], false) << c.name;
        // An edited digest shows at the entry that follows it.
        const std::int64_t named = project.body["tampered_log_id"];
        // Every other case is named at the edited row itself.
        EXPECT_EQ(named, c.name == "digest recomputed by hand" ? target + 1 : target) << c.name;
        EXPECT_FALSE(project.body["error_message"].get<std::string>().empty()) << c.name;
        // The count stays at 3 because each edit changes a row without adding or removing one.
        EXPECT_EQ(project.body["total_records"], 3) << c.name;
        // A row moved to another node fails where it now stands.
        const std::string node = c.name == "entry moved to another node" ? "G2" : "G1";
        EXPECT_EQ(s.verify(node).body["is_valid"], false) << c.name;
        EXPECT_EQ(s.verify(node).body["tampered_log_id"], named) << c.name;
    }
}

// Four writer threads cycle decisions on their own nodes until the engine is killed. After a
// restart, every decision whose log id came back must still be there, in log-id order.
TEST(SignoffLedger, KillDuringAStreamOfDecisionsLosesAndReordersNothingAnswered) {
    LedgerEngine e;
    ASSERT_TRUE(e.engine);
    SignoffClient s = e.project();
    std::mutex mutex;
    std::vector<std::pair<std::string, std::int64_t>> answered; // node, log id
    // Writers increment this after recording an answer, and the main thread waits for 40 answers
    // before killing the engine.
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> writers;
    for (const std::string node : {"G", "G1", "G2", "E"}) {
        writers.emplace_back([&, node] {
            for (int i = 0;; ++i) {
                const auto& step = kCycle[i % 3];
                const Reply reply = s.act(step[0], node, step[1], "stream " + std::to_string(i));
                // Any non-200 reply ends the writer, since requests fail after the kill.
                if (reply.status != 200)
                    return; // the engine is gone
                std::lock_guard<std::mutex> lock(mutex);
                // Each node has exactly one writer, so the newest history entry is this decision's
                // own.
                answered.emplace_back(node, reply.body["audit_history"].back()["log_id"]);
                ++acknowledged;
            }
        });
    }
    while (acknowledged.load() < 40)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    e.engine->kill_hard();
    for (auto& writer : writers)
        writer.join();

    // Relaunches on the same directory so the database that survived the kill is reopened.
    auto restarted = EngineProcess::launch(e.dir.path());
    ASSERT_TRUE(restarted);
    SignoffClient after(*restarted, s.project_id());
    const Reply verdict = after.verify();
    EXPECT_EQ(verdict.body["is_valid"], true) << verdict.raw;
    // At least as many records as answers, since decisions committed but not answered before the
    // kill may add more.
    EXPECT_GE(verdict.body["total_records"].get<std::size_t>(), answered.size());
    for (const std::string node : {"G", "G1", "G2", "E"}) {
        const json entries = after.manifest(node).body["entries"];
        std::set<std::int64_t> kept;
        std::int64_t last = 0;
        for (const json& entry : entries) {
            // Log ids must strictly increase within each node, and starting last at 0 requires
            // every id to be positive.
            EXPECT_GT(entry["log_id"].get<std::int64_t>(), last) << node;
            last = entry["log_id"];
            kept.insert(last);
        }
        // Every log id answered for this node must be among the kept entries.
        for (const auto& [answered_node, log_id] : answered) {
            if (answered_node == node) {
                EXPECT_TRUE(kept.count(log_id)) << node << " lost entry #" << log_id;
            }
        }
    }
}
