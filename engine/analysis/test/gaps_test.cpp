// Gap scan on the reference projects, the shared GSN arguments and small graphs that show each
// kind of finding.
#include "analysis/analysis.hpp"
#include "analysis/test/support.hpp"

#include <gtest/gtest.h>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;
using Ids = std::vector<std::string>;

TEST(GapScan, PumpReviewReportsOnlyTheDisconnectedClaim) {
    const json report = scan_gaps(records(fixture("pump-review.json")));
    // Only U is expected to lack a route to evidence; no stale or cyclic findings are expected
    // either.
    EXPECT_EQ(node_ids(report["claims_without_evidence"]), Ids{"U"});
    EXPECT_EQ(report["stale_evidence"], json::array());
    EXPECT_EQ(report["freshness_unknown"], json::array()); // E names revision "r1"
    EXPECT_EQ(report["support_cycles"], json::array());
}

TEST(GapScan, OpenPilotArgumentIsComplete) {
    const json report = scan_gaps(records(fixture("openpilot-aeb-asil-d.json")));
    // Each list must equal an empty array, and its name is streamed so that a failure says which
    // list it was.
    for (const char* list :
         {"claims_without_evidence", "stale_evidence", "freshness_unknown", "support_cycles"})
        EXPECT_EQ(report[list], json::array()) << list;
}

TEST(GapScan, SharedArgumentsFindUnsupportedClaimsAndUnsourcedEvidence) {
    struct Case {
        const char* file;
        Ids without_evidence;
        size_t unsourced_solutions;
    };
    // Each row gives a shared fixture, the goals expected to lack evidence and the number of
    // solutions expected with unknown freshness. No row expects a support cycle.
    const Case cases[] = {
        {"gsn/community-standard.json", {}, 4},
        {"gsn/modular-example.json", {"G7"}, 5}, // G7 hangs under S2 with nothing below
        {"gsn/multi_context.json", {"G2"}, 1},   // G2 only has an assumption and a justification
        {"gsn/multi_parents.json", {}, 1},
        {"gsn/entangled.json", {}, 2},
        {"gsn/confidence.json", {}, 3},
    };
    for (const Case& c : cases) {
        const json report = scan_gaps(records(shared_fixture(c.file)));
        EXPECT_EQ(node_ids(report["claims_without_evidence"]), c.without_evidence) << c.file;
        // Only the count is compared for freshness_unknown, not which ids are listed.
        EXPECT_EQ(report["freshness_unknown"].size(), c.unsourced_solutions) << c.file;
        EXPECT_EQ(report["support_cycles"], json::array()) << c.file;
    }
}

TEST(GapScan, ClaimsReachEvidenceThroughAnyKindButNotThroughDanglingEdges) {
    // X has the unknown kind "widget", yet G1 is still expected to reach Sn through it. G2's only
    // support edge points at a node that does not exist, and G3 reaches only the context C and an
    // in_context_of edge, so both are reported.
    json graph = graph_of({{"G1", "goal"},
                           {"X", "widget"},
                           {"Sn", "solution"},
                           {"G2", "goal"},
                           {"G3", "goal"},
                           {"C", "context"}},
                          {{"G1", "X"}, {"X", "Sn"}, {"G3", "C"}});
    graph["edges"].push_back(edge("G2-missing", "supported_by", "G2", "Sn-missing"));
    graph["edges"].push_back(edge("G3-Sn", "in_context_of", "G3", "Sn")); // not support
    EXPECT_EQ(node_ids(scan_gaps(records(graph))["claims_without_evidence"]), (Ids{"G2", "G3"}));
}

TEST(GapScan, StaleEvidenceComparesTheEdgeReferenceWithTheSolutionRevision) {
    json graph = graph_of({{"G", "goal"},
                           {"S", "strategy"},
                           {"G2", "goal"},
                           {"Sn1", "solution"},
                           {"Sn2", "solution"},
                           {"Sn3", "solution"}},
                          {{"G", "S"}, {"S", "G2"}, {"G2", "Sn1"}, {"G2", "Sn2"}, {"G", "Sn3"}});
    // Indices follow the graph_of lists: nodes[3] is Sn1, nodes[1] is S, nodes[5] is Sn3, and
    // edges[3] is the G2→Sn2 edge.
    graph["nodes"][3]["revision"] = 3;             // Sn1 moved on since the edge was drawn
    graph["nodes"][1]["revision"] = 2;             // a strategy change is not about evidence
    graph["edges"][3]["target"].erase("revision"); // no reference revision: cannot judge
    graph["nodes"][5]["revision"] = "2";           // not an integer: cannot judge

    // Only Sn1 is reported: its edge still references revision 1 while the node now stands at 3.
    const json stale = scan_gaps(records(graph))["stale_evidence"];
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0]["evidence"]["node_id"], "Sn1");
    EXPECT_EQ(stale[0]["current_target"]["node_id"], "G2");
    EXPECT_EQ(stale[0]["referenced_revision"], 1);
    EXPECT_EQ(stale[0]["current_revision"], 3);
    EXPECT_EQ(stale[0]["edge_id"], "G2-Sn1");
}

TEST(GapScan, FreshnessNeedsASourceWithADocumentRevision) {
    json graph = graph_of({{"G", "goal"},
                           {"A", "solution"},
                           {"B", "solution"},
                           {"C", "solution"},
                           {"D", "solution"},
                           {"E", "solution"}},
                          {});
    graph["nodes"][1]["sources"] = json::array({{{"system", "s"}, {"document_revision", "r2"}}});
    graph["nodes"][2]["sources"] = json::array({{{"system", "s"}}});
    graph["nodes"][3]["sources"] = json::array({{{"system", "s"}, {"document_revision", ""}}});
    graph["nodes"][4]["sources"] = json::array({"junk", {{"document_revision", "v1"}}});
    graph["nodes"][5]["sources"] = "not a list";
    // A solution is expected to count as fresh once some entry of its sources is an object with a
    // non-empty document_revision. That is why D passes despite its leading bare string, while B,
    // C and E fail; the goal G is not judged.
    EXPECT_EQ(node_ids(scan_gaps(records(graph))["freshness_unknown"]), (Ids{"B", "C", "E"}));
}

TEST(GapScan, SupportCyclesAreStronglyConnectedComponentsInGraphOrder) {
    // Support edges form three strongly connected components: the loop G1→S1→G2→G1, the self-loop
    // on G3, and G4⇄G5. Nodes are listed in node-list order, and cycles are ordered by their first
    // node.
    const json graph = graph_of({{"G1", "goal"},
                                 {"S1", "strategy"},
                                 {"G2", "goal"},
                                 {"Sn", "solution"},
                                 {"G3", "goal"},
                                 {"G4", "goal"},
                                 {"G5", "goal"}},
                                {{"G1", "S1"},
                                 {"S1", "G2"},
                                 {"G2", "G1"},
                                 {"G2", "Sn"},
                                 {"G3", "G3"},
                                 {"G5", "G4"},
                                 {"G4", "G5"},
                                 {"G4", "Sn"}});
    const json report = scan_gaps(records(graph));
    ASSERT_EQ(report["support_cycles"].size(), 3u);
    EXPECT_EQ(report["support_cycles"][0]["node_ids"], json({"G1", "S1", "G2"}));
    EXPECT_EQ(report["support_cycles"][1]["node_ids"], json({"G3"}));
    EXPECT_EQ(report["support_cycles"][2]["node_ids"], json({"G4", "G5"}));
    // A cycle that reaches evidence still supports its claims; the self-supporting G3 does not.
    EXPECT_EQ(node_ids(report["claims_without_evidence"]), Ids{"G3"});
}

} // namespace
} // namespace talvek::analysis::test
