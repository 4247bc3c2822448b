// Pinning a job to a solution of its snapshot, the goals that rest on it, and freshness.
#include "graph/graph_reader.hpp"
#include "temporal/jobs/job_pin.hpp"

#include <gtest/gtest.h>

using namespace talvek;
using namespace talvek::temporal;
using nlohmann::json;

namespace {

// G-TOP <- S-1 <- G-MID <- Sn-A; G-TOP <- Sn-B directly; G-OTHER supports nothing of ours;
// the in_context_of edge to Sn-A does not make C-1 a consumer.
constexpr const char* kGraph = R"({
  "schema_version": "0.5", "graph_id": "pin", "revision": 1,
  "nodes": [
    {"id": "G-TOP", "kind": "goal", "revision": 1, "statement": "top"},
    {"id": "S-1", "kind": "strategy", "revision": 1, "statement": "split"},
    {"id": "G-MID", "kind": "goal", "revision": 1, "statement": "mid"},
    {"id": "G-OTHER", "kind": "goal", "revision": 1, "statement": "other"},
    {"id": "Sn-A", "kind": "solution", "revision": 2, "statement": "a"},
    {"id": "Sn-B", "kind": "solution", "statement": "b"},
    {"id": "C-1", "kind": "context", "revision": 1, "statement": "c"}
  ],
  "edges": [
    {"id": "e1", "kind": "supported_by", "source": {"node_id": "G-TOP"}, "target": {"node_id": "S-1"}},
    {"id": "e2", "kind": "supported_by", "source": {"node_id": "S-1"}, "target": {"node_id": "G-MID"}},
    {"id": "e3", "kind": "supported_by", "source": {"node_id": "G-MID"}, "target": {"node_id": "Sn-A"}},
    {"id": "e4", "kind": "supported_by", "source": {"node_id": "G-TOP"}, "target": {"node_id": "Sn-B"}},
    {"id": "e5", "kind": "in_context_of", "source": {"node_id": "C-1"}, "target": {"node_id": "Sn-A"}},
    {"id": "e6", "kind": "supported_by", "source": {"node_id": "G-OTHER"}, "target": {"node_id": "G-OTHER"}}
  ]
})";

graph::GsnGraph pin_graph() {
    auto graph = graph::read_graph_text(kGraph);
    EXPECT_TRUE(graph);
    return graph ? std::move(*graph) : graph::GsnGraph{};
}

} // namespace

TEST(TemporalJobPin, SolutionAtItsRevisionOrTheProblem) {
    const graph::GsnGraph graph = pin_graph();
    struct Case {
        std::string node;
        std::int64_t revision;
        json loc; // null: pinned
    };
    const std::vector<Case> cases = {
        {"Sn-A", 2, nullptr},
        {"Sn-B", 1, nullptr}, // no revision counts as 1
        {"Sn-A", 1, {"body", "solution", "revision"}},
        {"Sn-B", 2, {"body", "solution", "revision"}},
        {"G-MID", 1, {"body", "solution", "node_id"}},
        {"C-1", 1, {"body", "solution", "node_id"}},
        {"Sn-GONE", 1, {"body", "solution", "node_id"}},
    };
    for (const Case& c : cases) {
        const auto pinned = pin_solution(graph, c.node, c.revision);
        const auto* problem = std::get_if<graph::Issue>(&pinned);
        EXPECT_EQ(problem ? problem->loc : json(nullptr), c.loc) << c.node << "@" << c.revision;
    }
    const auto a = std::get<PinnedSolution>(pin_solution(graph, "Sn-A", 2));
    const auto b = std::get<PinnedSolution>(pin_solution(graph, "Sn-B", 1));
    EXPECT_EQ(a.node_digest.size(), 64u);
    EXPECT_NE(a.node_digest, b.node_digest);
    EXPECT_EQ(a.consumers, (std::vector<std::string>{"G-TOP", "G-MID"}));
    EXPECT_EQ(b.consumers, (std::vector<std::string>{"G-TOP"}));
    EXPECT_TRUE(consumer_goals(graph, "G-OTHER").empty()); // its own loop is not a consumer
}

TEST(TemporalJobPin, FreshnessAgainstTheCurrentSnapshot) {
    struct Case {
        const char* name;
        std::string current;
        std::map<std::string, std::string> digests;
        std::string freshness;
        std::vector<std::string> reasons;
    };
    const std::vector<Case> cases = {
        {"same snapshot", "snap-1", {}, "current", {}},
        {"no snapshot to compare", "", {}, "unchecked", {}},
        {"new snapshot, node unchanged",
         "snap-2",
         {{"Sn-A", "d1"}},
         "stale",
         {"snapshot_superseded"}},
        {"new snapshot, node changed",
         "snap-2",
         {{"Sn-A", "d2"}},
         "stale",
         {"snapshot_superseded", "node_changed"}},
        {"new snapshot, node removed",
         "snap-2",
         {{"Sn-B", "d1"}},
         "stale",
         {"snapshot_superseded", "node_removed"}},
    };
    for (const Case& c : cases) {
        const Freshness got = freshness_of("snap-1", "Sn-A", "d1", c.current, c.digests);
        EXPECT_EQ(got.freshness, c.freshness) << c.name;
        EXPECT_EQ(got.reasons, c.reasons) << c.name;
    }
}
