// Whatever JSON arrives as a graph or a request, every analysis answers without crashing and
// with a report of the documented shape.
#include "analysis/analysis.hpp"
#include "analysis/test/generated_graph.hpp"
#include "analysis/test/support.hpp"

#include <gtest/gtest.h>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;

// Each entry breaks the shape in other ways: non-object roots, wrong member types, null and scalar
// list entries, repeated and empty ids, dangling and unknown-kind edges, fractional and huge
// revisions, a zero denominator, negative bounds and self-loops; entry 7 is reused by a later
// test, so order matters.
const char* const malformed_graphs[] = {
    "null",
    "[]",
    "\"graph\"",
    "{}",
    R"({"nodes": 5, "edges": "none"})",
    R"({"nodes": [null, 1, "G", [], {}, {"id": 7, "kind": "goal"}, {"id": "G", "kind": 3}]})",
    R"({"nodes": [{"id": "G", "kind": "goal"}, {"id": "G", "kind": "solution"}, {"id": "", "kind": "solution"}],
        "edges": [{"kind": "supported_by", "source": {"node_id": "G"}, "target": {"node_id": ""}}]})",
    R"({"nodes": [{"id": "G", "kind": "goal"}, {"id": "Sn", "kind": "solution", "revision": 1.5,
                   "uncertain_value": {"interval": {"lower": "1/0"}}}],
        "edges": [null, {}, {"kind": "supported_by"}, {"kind": "supported_by", "source": "G", "target": "Sn"},
                  {"kind": "supported_by", "source": {"node_id": "G"}, "target": {"node_id": "Sn", "revision": 1e300}},
                  {"kind": "supported_by", "source": {"node_id": "G"}, "target": {"node_id": "missing"}},
                  {"kind": "in_context_of", "source": {"node_id": "ghost"}, "target": {"node_id": "G"}},
                  {"kind": "teleports_to", "source": {"node_id": "G"}, "target": {"node_id": "Sn"}}]})",
    R"({"nodes": [{"id": "X", "kind": "mystery"}, {"id": "Sn", "kind": "solution",
                   "uncertain_value": {"interval": {"lower": "-5/3", "upper": []}}}],
        "edges": [{"kind": "supported_by", "source": {"node_id": "X"}, "target": {"node_id": "X"}},
                  {"kind": "supported_by", "source": {"node_id": "Sn"}, "target": {"node_id": "X"}},
                  {"kind": "supported_by", "source": {"node_id": "X"}, "target": {"node_id": "Sn"}}]})",
};

void expect_gap_report_shape(const json& report) {
    // Only checks that the four lists exist as arrays, since their contents differ from graph to
    // graph.
    for (const char* list :
         {"claims_without_evidence", "stale_evidence", "freshness_unknown", "support_cycles"})
        EXPECT_TRUE(report[list].is_array()) << list;
}

TEST(Robustness, MalformedGraphsGetAnswersNotCrashes) {
    // One fixed change serves every graph; graphs without G or Sn may refuse it, but only with
    // invalid_input.
    const ChangeRequest change{"G", "Sn", ChangeType::invalidate, std::nullopt, std::nullopt};
    for (const char* text : malformed_graphs) {
        const json graph = json::parse(text);
        expect_gap_report_shape(scan_gaps(records(graph)));
        const auto impact = simulate_change(records(graph), change);
        if (impact.ok())
            EXPECT_TRUE((*impact)["payload"]["affected_claims"].is_array()) << text;
        else
            EXPECT_EQ(impact.code(), ErrorCode::invalid_input) << text;
        // The drawing must parse as XML even when the records came out empty or partial.
        EXPECT_EQ(xml_error(draw_argument_svg(records(graph))), "") << text;

        AuditInput input;
        // The graph text also serves as the run, so the archive builder meets the malformed JSON
        // in both places and must still produce its five entries.
        input.snapshot = {{"graph", graph}};
        input.run = json::parse(text);
        const auto archive = build_audit_archive(input);
        ASSERT_TRUE(archive.ok()) << text;
        EXPECT_EQ(read_zip(*archive).names.size(), 5u) << text;
    }
}

TEST(Robustness, ADanglingEdgeToASolutionIsNotEvidence) {
    const json graph = json::parse(malformed_graphs[7]);
    const json report = scan_gaps(records(graph));
    // G's only real edge reaches Sn; the mangled edges neither help nor hurt.
    EXPECT_EQ(report["claims_without_evidence"], json::array());
    const auto impact = simulate_change(
        records(graph), {"G", "Sn", ChangeType::invalidate, std::nullopt, std::nullopt});
    ASSERT_TRUE(impact.ok());
    // node_ids expects a list of objects with node_id, so the single claim entry is wrapped in an
    // array.
    EXPECT_EQ(node_ids(json::array({(*impact)["payload"]["affected_claims"][0]["claim"]})),
              std::vector<std::string>{"G"});
    EXPECT_TRUE((*impact)["payload"]["affected_claims"][0]["before"]["value"]
                    .is_null()); // "1/0" is no bound
}

TEST(Robustness, DeepChainsScanWithoutDeepRecursion) {
    const json graph = goal_chain(100000);
    const json report = scan_gaps(records(graph));
    EXPECT_EQ(report["claims_without_evidence"], json::array());
    EXPECT_EQ(report["support_cycles"], json::array());

    json ring = graph;
    // One edge from the last goal back to G-0 closes the whole chain into a single cycle, reported
    // once with all 100000 goals.
    ring["edges"].push_back(edge("back", "supported_by", "G-99999", "G-0"));
    const json cycles = scan_gaps(records(ring))["support_cycles"];
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0]["node_ids"].size(), 100000u);
}

} // namespace
} // namespace talvek::analysis::test
