// Gap scan and change impact on a generated 50,000-node, 60,000-edge argument (the graph is
// parsed once; the figures are the analyses alone), and what a run after a restart reads: the
// stored outline, or a record stored before outlines, beside what outlining costs an import.
#include "analysis/analysis.hpp"
#include "analysis/argument_outline.hpp"
#include "analysis/test/generated_graph.hpp"
#include "graph/graph_reader.hpp"
#include "graph/parsed_canonical.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

using nlohmann::json;
using namespace talvek::analysis;
using talvek::graph::GsnGraph;

const json& large_graph_json() {
    static const json graph = test::generated_argument(50000, 60000, 2026);
    return graph;
}

// Read from text into the records, as the runs get graphs from the store.
const GsnGraph& large_graph() {
    static const GsnGraph graph = [] {
        auto read =
            talvek::graph::read_graph_text(large_graph_json().dump(), talvek::graph::kAnyDepth);
        if (!read.ok()) {
            std::fprintf(stderr, "generated graph unreadable: %s\n", read.error().message.c_str());
            std::abort();
        }
        return std::move(*read);
    }();
    return graph;
}

ChangeRequest change_of(const std::string& evidence, bool replace) {
    if (!replace)
        return ChangeRequest{"G-0", evidence, ChangeType::invalidate, std::nullopt, std::nullopt};
    return ChangeRequest{"G-0", evidence, ChangeType::replace_uncertain_value, "1/2", "3/4"};
}

// The solution with the most supported_by parents: shared evidence high in the argument, so the
// change reaches many claims with large supports.
std::string most_shared_solution() {
    std::map<std::string, int> parents;
    for (const json& edge : large_graph_json()["edges"])
        if (edge["kind"] == "supported_by")
            ++parents[edge["target"]["node_id"].get<std::string>()];
    std::string best;
    int most = -1;
    for (const json& node : large_graph_json()["nodes"]) {
        const std::string id = node["id"];
        if (node["kind"] == "solution" && parents[id] > most)
            most = parents[id], best = id;
    }
    return best;
}

void BM_GapScan(benchmark::State& state) {
    const GsnGraph& graph = large_graph();
    for (auto _ : state)
        benchmark::DoNotOptimize(scan_gaps(graph));
    state.counters["nodes"] = static_cast<double>(graph.node_list().size());
    state.counters["edges"] = static_cast<double>(graph.edge_list().size());
}

void run_impact(benchmark::State& state, const std::string& evidence, bool replace) {
    const GsnGraph& graph = large_graph();
    const ChangeRequest request = change_of(evidence, replace);
    size_t affected = 0;
    for (auto _ : state) {
        auto artifact = simulate_change(graph, request);
        if (!artifact.ok()) {
            state.SkipWithError(artifact.error().message.c_str());
            return;
        }
        affected = (*artifact)["payload"]["affected_claims"].size();
        benchmark::DoNotOptimize(artifact);
    }
    state.counters["affected_claims"] = static_cast<double>(affected);
}

void BM_ImpactInvalidateSharedEvidence(benchmark::State& state) {
    run_impact(state, most_shared_solution(), false);
}
void BM_ImpactReplaceSharedEvidence(benchmark::State& state) {
    run_impact(state, most_shared_solution(), true);
}

void BM_ArgumentSvg(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(draw_argument_svg(large_graph()));
}

struct StoredRecord {
    std::string text;
    std::vector<talvek::graph::NodeSpan> spans;
    talvek::graph::OutlineFacts facts;
};

// As imports write it: canonical text in a buffer with room to spare, and its node spans.
const StoredRecord& large_record() {
    static const StoredRecord record = [] {
        const std::string graph_text = large_graph_json().dump();
        auto parsed = talvek::parse_json_body(graph_text, talvek::graph::kAnyDepth);
        StoredRecord out;
        out.text.reserve(graph_text.size() + graph_text.size() / 16);
        out.text = R"({"snapshot_id":"s","graph":)";
        out.spans =
            talvek::graph::append_canonical_graph(parsed->root, out.text, "0.5", &out.facts);
        out.text += "}";
        return out;
    }();
    return record;
}

// The import's extra work beside gathering the facts: outlining the record it is about to store.
void BM_OutlineOfRecord(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(outline_of(large_record().facts, large_record().spans));
}

void BM_ReadOutline(benchmark::State& state) {
    const std::string bytes = *outline_of(large_record().facts, large_record().spans);
    for (auto _ : state)
        benchmark::DoNotOptimize(read_outline(bytes));
    state.counters["outline_bytes"] = static_cast<double>(bytes.size());
}

// The same index from a record stored before outlines: parsed, read into lean records, indexed.
void BM_ReadLeanRecordsAndIndex(benchmark::State& state) {
    for (auto _ : state) {
        auto parsed = talvek::parse_json_body(large_record().text, talvek::graph::kAnyDepth);
        simdjson::dom::element graph;
        if (!parsed || parsed->root["graph"].get(graph) != simdjson::SUCCESS) {
            state.SkipWithError("record unreadable");
            return;
        }
        const GsnGraph records = talvek::graph::read_graph_for_analysis(graph);
        benchmark::DoNotOptimize(index_graph(records));
    }
}

} // namespace

BENCHMARK(BM_OutlineOfRecord)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadOutline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadLeanRecordsAndIndex)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GapScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImpactInvalidateSharedEvidence)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImpactReplaceSharedEvidence)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArgumentSvg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
