// End-to-end figures of the real engine process: start to ready on an existing database, a
// 50,000-node import beside what simdjson parsing plus SQLite writing the same bytes costs, the
// engine's peak memory during that import and its resident memory after ten, and gap scan /
// impact runs on that snapshot, the first one after a restart included, all over HTTP with the
// headers the studio's web view sends.
#include "analysis/test/generated_graph.hpp"
#include "bench/support/studio_client.hpp"
#include "bench/support/timing.hpp"
#include "test/api_support.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <simdjson.h>
#include <sqlite3.h>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace talvek::test;
using nlohmann::json;
using talvek::bench::Clock;
using talvek::bench::ms_since;
using talvek::bench::report;
using talvek::bench::studio_client;

namespace {

// VmRSS or VmHWM (peak) of a process, in MiB.
double memory_mib(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return -1;
}

// CPU time the process has used so far (all its threads), in ms: on a loaded machine a steadier
// figure for the engine's own work than the wall time.
double cpu_ms(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stod(field);
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The floor an import cannot beat: parsing the body with simdjson and writing the same bytes
// into a SQLite file set up as the engine's store is (WAL, full sync, 64 KiB pages).
double parse_and_store_ms(const std::string& body, const std::string& folder, int round) {
    const auto start = Clock::now();
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(body).get(root) != simdjson::SUCCESS)
        return -1;
    sqlite3* db = nullptr;
    const std::string path = folder + "/floor-" + std::to_string(round) + ".db";
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA page_size=65536; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS t(record TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(record) VALUES (?)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_step(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ms_since(start);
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

    std::vector<double> imports, import_cpu, floors, answer_parses, gaps, impacts;
    double peak_after_first = 0, peak_after_ten = 0, resident_after_ten = 0, resident_at_start = 0;
    json snapshot;
    std::string project;
    TempDir floor_dir;
    {
        auto engine = EngineProcess::launch(dir.path());
        if (!engine)
            return std::puts("engine did not start"), 1;
        resident_at_start = memory_mib(engine->pid(), "VmRSS:");
        auto client = studio_client(*engine);
        for (int i = 0; i < 10; ++i) {
            floors.push_back(parse_and_store_ms(body_text, floor_dir.path(), i));
            const Reply created = post(*client, "/v1/projects", {{"title", "Bench"}});
            project = created.body["project"]["project_id"];
            // Timed to the last byte of the answer: parsing the echoed graph is the client's
            // own work, and reported apart.
            const double cpu_before = cpu_ms(engine->pid());
            const auto start = Clock::now();
            const auto imported = client->Post("/v1/projects/" + project + "/snapshots", body_text,
                                               "application/json");
            imports.push_back(ms_since(start));
            import_cpu.push_back(cpu_ms(engine->pid()) - cpu_before);
            if (!imported || imported->status != 201)
                return std::printf("import failed: %d\n", imported ? imported->status : 0), 1;
            if (i == 0)
                peak_after_first = memory_mib(engine->pid(), "VmHWM:");
            const auto parse_start = Clock::now();
            snapshot = json::parse(imported->body);
            answer_parses.push_back(ms_since(parse_start));
        }
        resident_after_ten = memory_mib(engine->pid(), "VmRSS:");
        peak_after_ten = memory_mib(engine->pid(), "VmHWM:"); // buffers kept between imports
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

    // The first run after a restart reads the snapshot from the store.
    std::vector<double> first_gaps, first_impacts;
    const json ref = {{"snapshot_id", snapshot["snapshot_id"]},
                      {"graph_digest", snapshot["graph_digest"]}};
    for (int i = 0; i < 6; ++i) {
        auto engine = EngineProcess::launch(dir.path());
        if (!engine)
            return std::puts("engine did not restart"), 1;
        auto client = studio_client(*engine);
        const json body = i % 2 == 0 ? json{{"snapshot", ref}, {"operation", "gaps"}}
                                     : json{{"snapshot", ref},
                                            {"operation", "simulate_change"},
                                            {"claim_id", first_goal(graph)},
                                            {"change",
                                             {{"evidence_id", first_solution_below(graph)},
                                              {"change", {{"type", "invalidate"}}}}}};
        const auto start = Clock::now();
        const Reply run = post(*client, "/v1/projects/" + project + "/runs", body);
        (i % 2 == 0 ? first_gaps : first_impacts).push_back(ms_since(start));
        if (run.body["status"] != "completed")
            return std::printf("run failed: %s\n", run.raw.c_str()), 1;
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
    std::printf("store after ten imports: %.1f MB\n", std::filesystem::file_size(store) / 1e6);
    report("start to ready line (existing database)", starts);
    report("  of which: quick_check of the store", checks);
    report("import 50k nodes / 60k edges (HTTP, 201)", imports);
    report("  of which: engine CPU time (10 ms ticks)", import_cpu);
    report("  beside: simdjson parse + SQLite write", floors);
    report("client parsing the import answer", answer_parses);
    report("gap scan, first run after a restart", first_gaps);
    report("impact, first run after a restart", first_impacts);
    report("gap scan run on it (HTTP, warm)", gaps);
    report("impact simulation run on it (HTTP, warm)", impacts);
    const double body_mib = body_text.size() / 1048576.0;
    std::printf("engine memory: %.0f MiB at start, peak %.0f MiB during the first import "
                "(%.1fx the %.1f MiB body), peak %.0f MiB over ten (%.1fx), %.0f MiB resident "
                "after ten imports\n",
                resident_at_start, peak_after_first, peak_after_first / body_mib, body_mib,
                peak_after_ten, peak_after_ten / body_mib, resident_after_ten);
    return 0;
}
