// Figures of the temporal job service in the real engine process: how long a submission takes
// to answer (the first after a start, on a small and on a large argument, and later ones), and
// the turnaround of a 100-tick braking check through the queue and a worker process. Requests
// carry the headers the studio sends. Engines are stopped the way the host stops them, with no
// job left queued or running, so each start finds an idle pool.
#include "analysis/test/generated_graph.hpp"
#include "bench/support/studio_client.hpp"
#include "bench/support/timing.hpp"
#include "test/api_support.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace talvek::test;
using nlohmann::json;
using talvek::bench::Clock;
using talvek::bench::ms_since;
using talvek::bench::report;
using talvek::bench::studio_client;

namespace {

json braking_input(int horizon) {
    json input = json::parse(R"json({
      "schema_version": 1, "operation": "bounded_check",
      "model": {
        "tick_seconds": "1/10",
        "states": [{"name": "position", "initial": "0"}, {"name": "velocity", "initial": "25"}],
        "inputs": [{"name": "decel_noise", "min": "-1/2", "max": "1/2"}],
        "updates": {"position": "position + velocity * 1/10",
                    "velocity": "max(velocity - 6/10 + decel_noise * 1/10, 0)"},
        "outputs": {"safe": "velocity <= 0"}
      },
      "requirement": {"kind": "invariant", "condition": "position <= stop_line"},
      "constants": {"stop_line": "60"}
    })json");
    input["horizon"] = horizon;
    return input;
}

struct Target {
    std::string project, snapshot_id, graph_digest, node;
};

json submission(const Target& target, int key, int horizon = 100) {
    return json{
        {"snapshot", {{"snapshot_id", target.snapshot_id}, {"graph_digest", target.graph_digest}}},
        {"solution", {{"node_id", target.node}, {"revision", 1}}},
        {"generation", key},
        {"idempotency_key", "bench-" + std::to_string(key)},
        {"input", braking_input(horizon)}};
}

Target import(httplib::Client& client, const json& graph) {
    const ImportedProject made = create_with_snapshot(client, graph);
    Target target{made.project_id, made.snapshot.value("snapshot_id", ""),
                  made.snapshot.value("graph_digest", ""), ""};
    for (const json& node : graph["nodes"])
        if (node["kind"] == "solution" && node.value("revision", 1) == 1) {
            target.node = node["id"];
            break;
        }
    return target;
}

std::string jobs_path(const Target& target) {
    return "/v1/projects/" + target.project + "/temporal-jobs";
}

// Submits and answers the milliseconds to the 201 and the new job's id.
std::pair<double, std::string> submit(httplib::Client& client, const Target& target, int key) {
    const std::string body = submission(target, key).dump();
    const auto start = Clock::now();
    const auto answer = client.Post(jobs_path(target), body, "application/json");
    const double ms = ms_since(start);
    if (!answer || answer->status != 201) {
        std::printf("submission failed: %d\n", answer ? answer->status : 0);
        return {ms, ""};
    }
    return {ms, json::parse(answer->body)["job_id"].get<std::string>()};
}

// CPU time of all the engine's threads so far, from the scheduler's nanosecond counts.
double engine_cpu_ms(pid_t pid) {
    double total = 0;
    std::error_code ec;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0;
        if (stat >> ns)
            total += ns / 1e6;
    }
    return total;
}

void cancel(httplib::Client& client, const Target& target, const std::string& id) {
    client.Post(jobs_path(target) + "/" + id + "/cancel", "", "application/json");
}

// As the host does: a shutdown line, then the engine closes its store.
void shut_down(EngineProcess& engine) {
    engine.send_line("shutdown");
    engine.wait_exit(std::chrono::seconds(5));
}

std::string wait_finished(httplib::Client& client, const Target& target, const std::string& id) {
    std::string state = "queued";
    while (state == "queued" || state == "running") {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = get(client, jobs_path(target) + "/" + id).body["job"].value("state", "");
    }
    return state;
}

// A fresh engine on a folder already holding the project: the first submission after start,
// the engine's CPU time up to its answer, and the start itself.
void cold_submissions(const std::string& folder, const Target& target, const std::string& name) {
    std::vector<double> cold, cpu, starts;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        auto engine = EngineProcess::launch(folder);
        if (!engine)
            return;
        starts.push_back(ms_since(start));
        auto client = studio_client(*engine);
        const double cpu_before = engine_cpu_ms(engine->pid());
        const auto [ms, id] = submit(*client, target, 1000 + round);
        cpu.push_back(engine_cpu_ms(engine->pid()) - cpu_before);
        cold.push_back(ms);
        cancel(*client, target, id);
        shut_down(*engine);
    }
    report(("submit, first after start (" + name + ")").c_str(), cold);
    report("  of which: engine CPU time", cpu);
    report(("start to ready (" + name + ")").c_str(), starts);
}

void turnaround(httplib::Client& client, const Target& target) {
    std::vector<double> samples;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        const auto [ms, id] = submit(client, target, 2000 + round);
        if (id.empty())
            return;
        const std::string state = wait_finished(client, target, id);
        samples.push_back(ms_since(start));
        if (state != "succeeded")
            std::printf("100-tick job ended %s\n", state.c_str());
    }
    report("100-tick braking check, submit to finished", samples);
}

} // namespace

int main() {
    TempDir small_dir, large_dir;
    Target small, large;
    {
        auto engine = EngineProcess::launch(small_dir.path());
        auto client = studio_client(*engine);
        small = import(*client, reference_graph("openpilot-aeb-asil-d"));
        // One job at a time, as the studio submits: the pool is idle at each submission.
        std::vector<double> idle;
        for (int key = 0; key < 20; ++key) {
            const auto [ms, id] = submit(*client, small, key);
            idle.push_back(ms);
            if (!id.empty())
                wait_finished(*client, small, id);
        }
        report("submit, warm, idle pool (14-node argument)", idle);
        // For comparison: the engine's plainest write, one small row in one transaction.
        std::vector<double> plain;
        for (int round = 0; round < 20; ++round) {
            const auto start = Clock::now();
            client->Post("/v1/projects", json{{"title", "Bench"}}.dump(), "application/json");
            plain.push_back(ms_since(start));
        }
        report("create project (reference write)", plain);
        turnaround(*client, small);
        // Back to back: both workers busy with the earlier ones while later ones arrive.
        std::vector<double> busy;
        std::vector<std::string> ids;
        for (int key = 100; key < 120; ++key) {
            const auto [ms, id] = submit(*client, small, key);
            busy.push_back(ms);
            ids.push_back(id);
        }
        report("submit, warm, busy pool (14-node argument)", busy);
        for (const std::string& id : ids)
            cancel(*client, small, id);
        shut_down(*engine);
    }
    {
        auto engine = EngineProcess::launch(large_dir.path());
        auto client = studio_client(*engine);
        large = import(*client, talvek::analysis::test::generated_argument(50000, 60000, 7));
        shut_down(*engine);
    }
    cold_submissions(small_dir.path(), small, "14-node argument");
    cold_submissions(large_dir.path(), large, "50,000 nodes");
    return 0;
}
