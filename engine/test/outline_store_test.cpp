// Snapshots keep an outline of their argument beside the record. A store from before outlines
// opens and its snapshots are read from their records; either way runs and job submissions
// answer the same.
#include "test/api_support.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace talvek::test;
using nlohmann::json;

namespace {

// Runs the statements; empty when they ran, else SQLite's complaint.
std::string sqlite_exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string problem;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        problem = "cannot open";
    else if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        problem = sqlite3_errmsg(db);
    sqlite3_close(db);
    return problem;
}

std::string sqlite_number(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string answer = "none";
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
        answer = std::to_string(sqlite3_column_int64(query, 0));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return answer;
}

void stop(EngineProcess& engine) {
    engine.send_line("shutdown");
    ASSERT_EQ(engine.wait_exit(std::chrono::seconds(5)).code, 0);
}

// Runs a client would make on the argument: a gap scan and impacts of a few solutions on the
// first goal.
std::vector<json> requests_on(const json& graph) {
    std::string goal;
    std::vector<std::string> solutions;
    for (const json& node : graph["nodes"]) {
        if (node["kind"] == "goal" && goal.empty())
            goal = node["id"];
        if (node["kind"] == "solution" && solutions.size() < 3)
            solutions.push_back(node["id"]);
    }
    std::vector<json> runs = {{{"operation", "gaps"}}};
    for (const std::string& evidence : solutions)
        for (const json& change :
             {json{{"type", "invalidate"}},
              json{{"type", "replace_uncertain_value"},
                   {"uncertain_value", {{"interval", {{"lower", "1/3"}, {"upper", "1/2"}}}}}}})
            runs.push_back({{"operation", "simulate_change"},
                            {"claim_id", goal},
                            {"change", {{"evidence_id", evidence}, {"change", change}}}});
    return runs;
}

// What a run answered, without what differs between any two runs (ids, times, the snapshot).
std::string run_outcome(httplib::Client& client, const ImportedProject& project, json request) {
    request["snapshot"] = {{"snapshot_id", project.snapshot["snapshot_id"]},
                           {"graph_digest", project.snapshot["graph_digest"]}};
    const Reply run = post(client, "/v1/projects/" + project.project_id + "/runs", request);
    if (run.status != 201)
        return "status " + std::to_string(run.status);
    return run.body.value("status", "") + " " + run.body["artifact"].dump() + " " +
           run.body["error"].dump();
}

// What pinning a small job to the solution answered: the node's digest and the goals resting on
// it, or the refusal.
std::string pin_outcome(httplib::Client& client, const ImportedProject& project,
                        const std::string& solution) {
    static int key = 0;
    const json input = {{"schema_version", 1},
                        {"operation", "bounded_check"},
                        {"model",
                         {{"tick_seconds", "1/10"},
                          {"states", {{{"name", "velocity"}, {"initial", "5"}}}},
                          {"inputs", json::array()},
                          {"updates", {{"velocity", "max(velocity - 1, 0)"}}},
                          {"outputs", json::object()}}},
                        {"requirement", {{"kind", "invariant"}, {"condition", "velocity >= 0"}}},
                        {"horizon", 3}};
    const json body = {{"snapshot",
                        {{"snapshot_id", project.snapshot["snapshot_id"]},
                         {"graph_digest", project.snapshot["graph_digest"]}}},
                       {"solution", {{"node_id", solution}, {"revision", 1}}},
                       {"generation", 1},
                       {"idempotency_key", "outline-" + std::to_string(++key)},
                       {"input", input}};
    const std::string jobs = "/v1/projects/" + project.project_id + "/temporal-jobs";
    const Reply submitted = post(client, jobs, body);
    if (submitted.status != 201)
        return std::to_string(submitted.status) + " " + submitted.body.dump();
    const Reply entry = get(client, jobs + "/" + submitted.body["job_id"].get<std::string>());
    return submitted.body["pin"]["solution"].dump() + " " +
           entry.body["evidence"]["consumers"].dump();
}

std::vector<std::string> outcomes(httplib::Client& client, const ImportedProject& project,
                                  const json& graph) {
    std::vector<std::string> all;
    for (const json& request : requests_on(graph))
        all.push_back(run_outcome(client, project, request));
    for (const json& node : graph["nodes"])
        if (node["kind"] == "solution" || node["kind"] == "goal")
            all.push_back(pin_outcome(client, project, node["id"]));
    return all;
}

TEST(EngineOutlines, AStoreFromBeforeOutlinesOpensAndItsRunsAnswerAsNewOnes) {
    TempDir dir;
    const std::string store = dir.path() + "/talvek.db";
    const json graph = reference_graph("pump-review");
    ImportedProject old_project;
    {
        auto engine = EngineProcess::launch(dir.path());
        ASSERT_TRUE(engine);
        old_project = create_with_snapshot(*engine->client(), graph);
        stop(*engine);
    }
    // The store as the engine left it before outlines existed.
    ASSERT_EQ(sqlite_exec(store, "DROP TABLE snapshot_outlines; PRAGMA user_version=4;"), "");

    auto engine = EngineProcess::launch(dir.path());
    ASSERT_TRUE(engine);
    auto client = engine->client();
    const ImportedProject new_project = create_with_snapshot(*client, graph);
    EXPECT_EQ(sqlite_number(store, "PRAGMA user_version"), "5");
    EXPECT_EQ(sqlite_number(store, "SELECT count(*) FROM snapshot_outlines"), "1");
    // A fraction anywhere leaves the body to the full parser, whose import outlines it as well.
    json parsed_graph = graph;
    parsed_graph["weight"] = 1.5;
    const ImportedProject parsed_project = create_with_snapshot(*client, parsed_graph);
    ASSERT_FALSE(parsed_project.snapshot.is_null());
    EXPECT_EQ(sqlite_number(store, "SELECT count(*) FROM snapshot_outlines"), "2");

    const auto expected = outcomes(*client, old_project, graph);
    EXPECT_EQ(outcomes(*client, new_project, graph), expected);
    EXPECT_EQ(outcomes(*client, parsed_project, graph), expected);
    EXPECT_NE(expected.front().find("completed"), std::string::npos) << expected.front();
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](const std::string& outcome) {
        return outcome.find("node_digest") != std::string::npos;
    })) << "no job was pinned";
    // After a restart each snapshot is read afresh from the store.
    stop(*engine);
    engine = EngineProcess::launch(dir.path());
    ASSERT_TRUE(engine);
    client = engine->client();
    EXPECT_EQ(outcomes(*client, new_project, graph), expected);
    EXPECT_EQ(outcomes(*client, parsed_project, graph), expected);
    EXPECT_EQ(outcomes(*client, old_project, graph), expected);
}

} // namespace
