// Resident memory of the real engine across bursts of large imports: ten bursts of sixteen
// concurrent imports of a ~16 MB graph, each into a fresh project. Reports the peak during each
// burst and what stays resident once it is over. Usage: engine_memory_bench [bursts]
#include "analysis/test/generated_graph.hpp"
#include "test/api_support.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

using namespace talvek::test;
using nlohmann::json;

namespace {

constexpr int kDefaultBursts = 10;
constexpr int kConcurrent = 16;

long resident_mib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

// One import into a fresh project; the status of the answer (0: none).
int import_once(const EngineProcess& engine, const std::string& body) {
    auto client = engine.client();
    client->set_read_timeout(300, 0);
    client->set_write_timeout(300, 0);
    const Reply created = post(*client, "/v1/projects", {{"title", "Burst"}});
    if (created.status != 201)
        return created.status;
    const std::string project = created.body["project"]["project_id"];
    const auto answer =
        client->Post("/v1/projects/" + project + "/snapshots", body, "application/json");
    return answer ? answer->status : 0;
}

} // namespace

int main(int argc, char** argv) {
    const int bursts = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultBursts;
    TempDir dir;
    const json graph = talvek::analysis::test::generated_argument(42000, 50000, 11);
    const std::string body = json{{"expected_revision", 1}, {"graph", graph}}.dump();
    auto engine = EngineProcess::launch(dir.path());
    if (!engine)
        return std::puts("engine did not start"), 1;
    std::printf("import body %.1f MB; %d bursts of %d concurrent imports\n", body.size() / 1e6,
                bursts, kConcurrent);
    std::printf("resident at start: %ld MiB\n", resident_mib(engine->pid()));

    for (int burst = 1; burst <= bursts; ++burst) {
        std::atomic<long> peak{0};
        std::atomic<bool> running{true};
        std::thread sampler([&] {
            while (running.load()) {
                peak.store(std::max(peak.load(), resident_mib(engine->pid())));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::atomic<int> accepted{0};
        std::vector<int> statuses(kConcurrent);
        std::vector<std::thread> clients;
        for (int i = 0; i < kConcurrent; ++i)
            clients.emplace_back([&, i] {
                statuses[i] = import_once(*engine, body);
                accepted += statuses[i] == 201 ? 1 : 0;
            });
        for (std::thread& client : clients)
            client.join();
        running.store(false);
        sampler.join();
        // The run cache is filled beside each answer; give it a moment to settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::printf("burst %2d: %2d/%d imported, peak %5ld MiB, resident after %5ld MiB", burst,
                    accepted.load(), kConcurrent, peak.load(), resident_mib(engine->pid()));
        for (int status : statuses)
            if (status != 201)
                std::printf(" [%d]", status);
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
