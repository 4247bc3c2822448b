// The sign-off ledger at 100,000 entries in one project: 99,000 spread over 4,950 nodes (20
// each) and 1,000 on one much-reviewed node. Figures: verifying the whole chain, verifying one
// node's entries, and reading one node's sign-off record, for a typical node and the busy one.
#include "signoff/audit_ledger.hpp"
#include "signoff/signoff_service.hpp"
#include "store/database.hpp"
#include "store/project_store.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using nlohmann::json;
using namespace talvek;

// Ordinary nodes only; bench_graph adds the busy node as one more, so the graph holds 4,951 nodes
// and ordinary ids run from Sn-0 to Sn-4949.
constexpr int kNodes = 4950;
const std::string kBusyNode = "Sn-BUSY";
// The ledger is filled in batches of 10,000, so this count should stay a multiple of 10,000 or the
// last batch writes past it.
constexpr int kEntries = 100000;
const std::string kProject = "proj-bench";

json bench_graph() {
    json nodes = json::array();
    // Runs kNodes + 1 times; on the last pass, i == 4950, the id is the busy node's instead of
    // "Sn-4950".
    for (int i = 0; i <= kNodes; ++i)
        nodes.push_back({{"id", i == kNodes ? kBusyNode : "Sn-" + std::to_string(i)},
                         {"revision", 1},
                         {"kind", "solution"},
                         {"statement", "Bench evidence " + std::to_string(i)}});
    return {{"schema_version", "0.5"},
            {"graph_id", "bench"},
            {"revision", 1},
            {"nodes", nodes},
            {"edges", json::array()}};
}

// An entry the size of a real decision's.
json decision(int i) {
    // Odd i gives APPROVE and even i SUBMIT_REVIEW, and both the rationale and policy_generation
    // carry i, so no two entries have the same body.
    return {{"action", i % 2 ? "APPROVE" : "SUBMIT_REVIEW"},
            {"timestamp", "2026-12-16T01:00:00.000Z"},
            {"user_id", "usr_assessor"},
            {"user_display_name", "Dr. Elena Vogt (Assessor)"},
            {"role_at_action", "approver"},
            {"previous_state", "IN_REVIEW"},
            {"new_state", "APPROVED"},
            {"rationale", "Independent review of the evidence, entry " + std::to_string(i)},
            {"policy_generation", i + 2},
            {"snapshot_id", "snap-bench"},
            {"snapshot_digest", std::string(64, 'a')},
            {"node_content_digest", std::string(64, 'b')}};
}

// Holds the temporary folder and the database opened inside it; main removes the folder once the
// benchmarks have run.
struct BenchStore {
    std::string dir;
    std::unique_ptr<store::Database> db;
};

BenchStore& bench_store() {
    // A function-local static, built on the first call, which verify and read_node make before
    // their timed loops. The 100,000-entry setup is therefore never timed, and all five benchmarks
    // share it.
    static BenchStore made = [] {
        BenchStore s;
        char pattern[] = "/tmp/talvek-ledger-bench-XXXXXX";
        // mkdtemp fills in the six X's of pattern in place and creates the folder that holds
        // talvek.db.
        s.dir = mkdtemp(pattern);
        s.db = std::move(store::Database::open(s.dir + "/talvek.db").value());
        const json record = {{"schema_version", "talvek-snapshot/0.1"},
                             {"snapshot_id", "snap-bench"},
                             {"project_id", kProject},
                             {"graph_digest", std::string(64, 'a')},
                             {"graph", bench_graph()}};
        // The project and its snapshot go in one write. If insert_project fails, its status is
        // returned and no snapshot is inserted.
        s.db->write<Unit>([&](store::Connection& c) -> Status {
            if (auto r = store::insert_project(c, {kProject, "Bench", "general", "now", 2}); !r)
                return r;
            return store::insert_snapshot(c, kProject, "snap-bench", std::string(64, 'a'),
                                          record.dump());
        });
        // Each node's sign-off is read once as usr_admin before any entry is appended, the same
        // call that read_node later times.
        for (int i = 0; i < kNodes; ++i)
            signoff::read_signoff(*s.db, kProject, "Sn-" + std::to_string(i), "usr_admin");
        signoff::read_signoff(*s.db, kProject, kBusyNode, "usr_admin");
        // Ten write transactions of 10,000 appends each. A failed append returns its error and
        // ends that batch's write.
        for (int batch = 0; batch < kEntries; batch += 10000) {
            s.db->write<Unit>([&](store::Connection& c) -> Status {
                for (int i = batch; i < batch + 10000; ++i) {
                    // Every hundredth entry is the busy node's.
                    const std::string node =
                        i % 100 == 0 ? kBusyNode : "Sn-" + std::to_string(i % kNodes);
                    auto row = signoff::append_entry(c, kProject, node, decision(i));
                    if (!row)
                        return row.error();
                }
                return ok_status();
            });
        }
        return s;
    }();
    return made;
}

// node is passed straight to verify_chain. nullopt checks the project's whole chain, and an id
// checks only that node's entries. Each iteration runs in its own read transaction.
void verify(benchmark::State& state, std::optional<std::string> node) {
    auto& s = bench_store();
    for (auto _ : state) {
        auto check = s.db->read<signoff::ChainCheck>(
            [&](store::Connection& c) { return signoff::verify_chain(c, kProject, node); });
        // Both a read error and a chain reported as invalid mark the run with an error, so a
        // timing of a broken chain is not taken as valid.
        if (!check || !check->valid)
            state.SkipWithError("the chain did not verify");
        benchmark::DoNotOptimize(check);
    }
}

void BM_VerifyProjectChain100k(benchmark::State& state) {
    verify(state, std::nullopt);
    // Counts all 100,000 entries per iteration, so the report shows entries verified per second.
    state.SetItemsProcessed(state.iterations() * kEntries);
}
// The library keeps iterating for at least two seconds before it reports.
BENCHMARK(BM_VerifyProjectChain100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VerifyNodeChain20(benchmark::State& state) {
    verify(state, std::string("Sn-7"));
}
BENCHMARK(BM_VerifyNodeChain20)->Unit(benchmark::kMillisecond);

void BM_VerifyBusyNodeChain1k(benchmark::State& state) {
    verify(state, kBusyNode);
}
BENCHMARK(BM_VerifyBusyNodeChain1k)->Unit(benchmark::kMillisecond);

void read_node(benchmark::State& state, const std::string& node) {
    auto& s = bench_store();
    for (auto _ : state) {
        // Reads as usr_assessor, while setup read as usr_admin.
        auto record = signoff::read_signoff(*s.db, kProject, node, "usr_assessor");
        if (!record.ok())
            state.SkipWithError("the sign-off could not be read");
        benchmark::DoNotOptimize(record);
    }
}

void BM_ReadNodeSignoff20(benchmark::State& state) {
    read_node(state, "Sn-7");
}
BENCHMARK(BM_ReadNodeSignoff20)->Unit(benchmark::kMillisecond);

void BM_ReadBusyNodeSignoff1k(benchmark::State& state) {
    read_node(state, kBusyNode);
}
BENCHMARK(BM_ReadBusyNodeSignoff1k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the temporary folder and the database in it after every selected benchmark has run.
    if (!bench_store().dir.empty())
        std::filesystem::remove_all(bench_store().dir);
    return 0;
}
