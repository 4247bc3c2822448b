// End-to-end figures of the real engine process: start to ready on an existing database, a
// 50,000-node import, and gap scan / impact runs on that snapshot, all over HTTP.
#include "analysis/test/generated_graph.hpp"
#include "test/api_support.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <vector>

using namespace talvek::test;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    std::printf("%-44s median %8.1f ms   min %8.1f ms   max %8.1f ms   (n=%zu)\n", name,
                samples[samples.size() / 2], samples.front(), samples.back(), samples.size());
}

std::string first_solution_below(const json& graph) {
    for (const json& node : graph["nodes"])
        if (node["kind"] == "solution")
            return node["id"];
    return "";
}

std::string first_goal(const json& graph) {
    for (const json& node : graph["nodes"])
        if (node["kind"] == "goal")
            return node["id"];
    return "";
}

} // namespace

int main() {
    TempDir dir;
    const json graph = talvek::analysis::test::generated_argument(50000, 60000, 7);
    const std::string body_text = json{{"expected_revision", 1}, {"graph", graph}}.dump();
    std::printf("generated graph: %zu nodes, %zu edges, import body %.1f MB\n",
                graph["nodes"].size(), graph["edges"].size(), body_text.size() / 1e6);

    std::vector<double> imports, answer_parses, gaps, impacts;
    json snapshot;
    std::string project;
    {
        auto engine = EngineProcess::launch(dir.path());
        if (!engine)
            return std::puts("engine did not start"), 1;
        auto client = engine->client();
        for (int i = 0; i < 5; ++i) {
            const Reply created = post(*client, "/v1/projects", {{"title", "Bench"}});
            project = created.body["project"]["project_id"];
            // Timed to the last byte of the answer: parsing the echoed graph is the client's
            // own work, and reported apart.
            const auto start = Clock::now();
            const auto imported = client->Post("/v1/projects/" + project + "/snapshots", body_text,
                                               "application/json");
            imports.push_back(ms_since(start));
            if (!imported || imported->status != 201)
                return std::printf("import failed: %d\n", imported ? imported->status : 0), 1;
            const auto parse_start = Clock::now();
            snapshot = json::parse(imported->body);
            answer_parses.push_back(ms_since(parse_start));
        }
        const json ref = {{"snapshot_id", snapshot["snapshot_id"]},
                          {"graph_digest", snapshot["graph_digest"]}};
        const json simulate = {
            {"snapshot", ref},
            {"operation", "simulate_change"},
            {"claim_id", first_goal(graph)},
            {"change",
             {{"evidence_id", first_solution_below(graph)}, {"change", {{"type", "invalidate"}}}}}};
        for (int i = 0; i < 5; ++i) {
            auto start = Clock::now();
            const Reply scan = post(*client, "/v1/projects/" + project + "/runs",
                                    {{"snapshot", ref}, {"operation", "gaps"}});
            gaps.push_back(ms_since(start));
            start = Clock::now();
            const Reply impact = post(*client, "/v1/projects/" + project + "/runs", simulate);
            impacts.push_back(ms_since(start));
            if (scan.body["status"] != "completed" || impact.body["status"] != "completed")
                return std::printf("run failed: %s\n", impact.raw.c_str()), 1;
        }
        engine->send_line("shutdown");
        engine->wait_exit(std::chrono::seconds(5));
    }

    std::vector<double> starts;
    for (int i = 0; i < 20; ++i) {
        const json line = {{"data_dir", dir.path()}, {"token", random_token()}};
        const auto start = Clock::now();
        EngineProcess engine(line.dump());
        if (!engine.wait_ready())
            return std::puts("engine did not restart"), 1;
        starts.push_back(ms_since(start));
        engine.send_line("shutdown");
        engine.wait_exit(std::chrono::seconds(5));
    }

    // The start-up check reads the whole store; its share of the start, measured alone.
    const std::string store = dir.path() + "/talvek.db";
    std::vector<double> checks;
    for (int i = 0; i < 5; ++i) {
        sqlite3* db = nullptr;
        const auto start = Clock::now();
        sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        checks.push_back(ms_since(start));
    }
    std::printf("store after five imports: %.1f MB\n", std::filesystem::file_size(store) / 1e6);
    report("start to ready line (existing database)", starts);
    report("  of which: quick_check of the store", checks);
    report("import 50k nodes / 60k edges (HTTP, 201)", imports);
    report("client parsing the import answer", answer_parses);
    report("gap scan run on it (HTTP, incl. load)", gaps);
    report("impact simulation run on it (HTTP, incl. load)", impacts);
    return 0;
}
