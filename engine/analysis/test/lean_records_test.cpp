// Runs read a stored snapshot into lean records (no statements, no unknown members), or read the
// outline stored beside it: every analysis a run makes must answer on either exactly as on the
// full records.
#include "analysis/analysis.hpp"
#include "analysis/argument_outline.hpp"
#include "analysis/test/generated_graph.hpp"
#include "analysis/test/support.hpp"
#include "graph/graph_reader.hpp"
#include "graph/parsed_canonical.hpp"

#include <gtest/gtest.h>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;

// Reads through read_graph_for_analysis rather than the full reader records uses; a parse failure
// fails the test and yields an empty graph.
graph::GsnGraph lean_records(const json& graph) {
    const std::string text = graph.dump();
    auto parsed = parse_json_body(text, graph::kAnyDepth);
    EXPECT_TRUE(parsed.ok());
    return parsed ? graph::read_graph_for_analysis(parsed->root) : graph::GsnGraph{};
}

// A snapshot record as imports write it, and where its nodes lie in it.
struct StoredRecord {
    // The whole record: a snapshot_id member, then the canonical graph under graph, then the
    // closing brace.
    std::string text;
    // Offsets of each node's canonical text within text, as append_canonical_graph reported them.
    std::vector<graph::NodeSpan> spans;
    // Filled by append_canonical_graph as it writes, and later turned into outline bytes by
    // outline_of.
    graph::OutlineFacts facts;
};

StoredRecord stored_record(const json& graph) {
    const std::string graph_text = graph.dump();
    auto parsed = parse_json_body(graph_text, graph::kAnyDepth);
    EXPECT_TRUE(parsed.ok());
    // The prefix must already be in text before appending, since the spans returned are offsets
    // into the whole record; if parsing failed, text is just the prefix and a brace, with no
    // spans.
    StoredRecord record{R"({"snapshot_id":"s","graph":)", {}, {}};
    if (parsed)
        record.spans =
            graph::append_canonical_graph(parsed->root, record.text, "0.5", &record.facts);
    record.text += "}";
    return record;
}

// The outline of the graph stored as a snapshot record would hold it.
std::shared_ptr<const OutlinedArgument> outline(const json& graph) {
    // Goes from facts and spans to bytes and back through read_outline, so tests exercise the
    // serialised outline; a failed outline_of fails the test and returns null.
    const StoredRecord record = stored_record(graph);
    auto bytes = outline_of(record.facts, record.spans);
    EXPECT_TRUE(bytes.ok());
    return bytes ? read_outline(std::move(*bytes)) : nullptr;
}

std::string answer(const Result<json>& result) {
    // Folds a result into one comparable string, so a refusal must match in its message just as a
    // success must match in its dumped JSON.
    return result.ok() ? result->dump() : "refused: " + result.error().message;
}

// The same gap report, and the same impact of invalidating or re-bounding each evidence below
// each claim (a sample of them on large graphs).
void expect_same_runs(const json& graph, const std::string& name) {
    // Three readings of one graph: full records, lean records and the index held in the stored
    // outline; the gap reports of the last two must equal that of the full records.
    const graph::GsnGraph full = records(graph);
    const graph::GsnGraph lean = lean_records(graph);
    const auto outlined = outline(graph);
    ASSERT_TRUE(outlined) << name;
    const GraphIndex& stored = outlined->index;
    EXPECT_EQ(scan_gaps(lean).dump(), scan_gaps(full).dump()) << name;
    EXPECT_EQ(scan_gaps(stored).dump(), scan_gaps(full).dump()) << name;
    std::vector<std::string> claims, evidence;
    // Claims are the goals and evidence the solutions, in node order; a node lacking an id
    // contributes an empty string.
    for (const json& node : graph["nodes"]) {
        const std::string kind = node.value("kind", "");
        if (kind == "goal" || kind == "solution")
            (kind == "goal" ? claims : evidence).push_back(node.value("id", ""));
    }
    // Stepping by 1 + size/8 tries at most eight of each: with 3000 claims the step is 376, giving
    // c = 0, 376, …, 2632, while fewer than eight items are all tried.
    for (std::size_t c = 0; c < claims.size(); c += 1 + claims.size() / 8)
        for (std::size_t e = 0; e < evidence.size(); e += 1 + evidence.size() / 8) {
            // Each pair is tried twice, invalidating the evidence and re-bounding it with 1/3 and
            // 1/2; whether the run succeeds or refuses, all three readings must answer alike.
            for (const ChangeRequest& change :
                 {ChangeRequest{claims[c], evidence[e], ChangeType::invalidate, {}, {}},
                  ChangeRequest{claims[c], evidence[e], ChangeType::replace_uncertain_value,
                                std::string("1/3"), std::string("1/2")}}) {
                const std::string expected = answer(simulate_change(full, change));
                EXPECT_EQ(answer(simulate_change(lean, change)), expected)
                    << name << ": " << claims[c] << " / " << evidence[e];
                EXPECT_EQ(answer(simulate_change(stored, change)), expected)
                    << name << ": " << claims[c] << " / " << evidence[e];
            }
        }
}

TEST(LeanRecords, RunsAnswerAsOnTheFullRecords) {
    // Two stored fixtures, one large generated argument, and a hand-made graph of stale, malformed
    // and repeated members.
    for (const char* name : {"pump-review.json", "openpilot-aeb-asil-d.json"})
        expect_same_runs(fixture(name), name);
    expect_same_runs(generated_argument(3000, 3600, 5), "generated");
    // Stale revisions, unknown members, odd types and a repeated id.
    expect_same_runs(json::parse(R"({"note":"x","nodes":[
        {"id":"G","kind":"goal","statement":"s","extra":{"a":1}},
        {"id":"Sn","kind":"solution","revision":3,"uncertain_value":{"interval":{"lower":"9/10",
         "upper":"1","x":1},"credal_set":[{"lower":"1/2","upper":"1"}],"proof_status":"PROVEN"},
         "sources":[{"system":"s","document_id":"d"},{"document_revision":"r2","z":0}]},
        {"id":"Sn2","kind":"solution","revision":"2","uncertain_value":{"interval":{"lower":7}}},
        {"id":"Sn2","kind":"solution","revision":1,"sources":[{"document_revision":""}]}],
        "edges":[{"id":"E1","kind":"supported_by","source":{"node_id":"G","note":1},
                  "target":{"node_id":"Sn","revision":2},"sources":[{"system":"q"}]},
                 {"kind":"supported_by","source":{"node_id":"G"},"target":{"node_id":"Sn2"}},
                 {"id":"E3","kind":"in_context_of","source":{"node_id":"G"},
                  "target":{"node_id":"Sn","revision":"3"}}]})"),
                     "odd");
}

TEST(StoredOutline, PointsAtEachNodesOwnTextInTheRecord) {
    const json graph = fixture("pump-review.json");
    const StoredRecord stored = stored_record(graph);
    const std::string& record = stored.text;
    auto bytes = outline_of(stored.facts, stored.spans);
    ASSERT_TRUE(bytes.ok());
    const auto outlined = read_outline(std::move(*bytes));
    ASSERT_TRUE(outlined);
    // Spans are matched to nodes by index, so the outline keeps the graph's node order.
    ASSERT_EQ(outlined->index.size(), static_cast<int>(graph["nodes"].size()));
    for (int i = 0; i < outlined->index.size(); ++i) {
        const TextSpan span = outlined->node_text(i);
        // Each span must cut out exactly the node's own compact JSON as dump writes it.
        EXPECT_EQ(record.substr(span.begin, span.length),
                  graph["nodes"][static_cast<std::size_t>(i)].dump());
    }
}

TEST(StoredOutline, RefusesBlocksItDidNotWrite) {
    const StoredRecord stored = stored_record(fixture("openpilot-aeb-asil-d.json"));
    auto bytes = outline_of(stored.facts, stored.spans);
    ASSERT_TRUE(bytes.ok());
    // Cuts grow by about a third each time, 0, 1, 2, 3, 5, 7, 10, 14, …, so every sampled prefix
    // shorter than the whole block must be refused.
    for (std::size_t cut = 0; cut < bytes->size(); cut += 1 + cut / 3)
        EXPECT_FALSE(read_outline(bytes->substr(0, cut))) << "cut at " << cut;
    std::string other_format = *bytes;
    other_format[3] = '\x02';
    // A block equal in every other byte must still be refused after this one change.
    EXPECT_FALSE(read_outline(other_format));
    std::string far_node = *bytes; // the first support edge names a node past the last one
    const std::size_t first_edge = 16 + 40 * static_cast<std::size_t>(far_node[4]);
    far_node[first_edge + 3] = '\x7f';
    EXPECT_FALSE(read_outline(far_node));
    // Spans from another record.
    EXPECT_FALSE(outline_of(stored.facts, {}).ok());
    EXPECT_FALSE(outline_of(stored.facts, stored_record(fixture("pump-review.json")).spans).ok());
}

TEST(LeanRecords, LeaveOutWhatNoAnalysisReads) {
    // The edge names a source G that is not among the nodes, yet it is still read as an edge.
    const graph::GsnGraph lean = lean_records(json::parse(R"({"graph_id":"g","nodes":[
        {"id":"Sn","kind":"solution","statement":"long text","title":"t","x":1,
         "sources":[{"system":"s","document_id":"d","document_revision":"r1"}],
         "uncertain_value":{"interval":{"lower":"1/2","upper":"1"},"proof_status":"PROVEN"}}],
        "edges":[{"id":"E","kind":"supported_by","source":{"node_id":"G"},"target":{"node_id":"Sn",
         "revision":1},"sources":[{"system":"s"}]}]})"));
    const graph::GsnNode& node = lean.node_list().at(0);
    EXPECT_EQ(node.id, "Sn");
    // Lean reading drops statement, title, graph_id, unknown members, source systems, proof status
    // and edge sources, while keeping ids, document revisions, interval bounds and edge target
    // revisions.
    EXPECT_FALSE(node.statement || node.title || lean.graph_id);
    EXPECT_TRUE(node.extra.empty() && lean.extra.empty());
    EXPECT_EQ(node.sources->at(0).document_revision, "r1");
    EXPECT_FALSE(node.sources->at(0).system);
    EXPECT_EQ(node.uncertain_value->interval->lower, "1/2");
    EXPECT_FALSE(node.uncertain_value->proof_status);
    EXPECT_EQ(lean.edge_list().at(0).target->revision->value, 1);
    EXPECT_FALSE(lean.edge_list().at(0).sources);
}

} // namespace
} // namespace talvek::analysis::test
