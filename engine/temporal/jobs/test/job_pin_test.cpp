// Pinning a job to a solution of its stored snapshot, the goals that rest on it, and freshness.
#include "analysis/test/generated_graph.hpp"
#include "graph/graph_reader.hpp"
#include "graph/parsed_canonical.hpp"
#include "signoff/node_content.hpp"
#include "temporal/jobs/outline_pin.hpp"
#include "temporal/jobs/record_pin.hpp"

#include <gtest/gtest.h>
#include <set>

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

// A snapshot record as imports store it: the head, then the graph's canonical text; and where
// its nodes lie in it.
std::string record_text(const std::string& graph_text,
                        std::vector<graph::NodeSpan>* spans = nullptr,
                        graph::OutlineFacts* facts = nullptr) {
    // A graph that fails to parse still yields a record, holding only the head and a closing
    // brace. That record fails when read, and the EXPECT here fails as well.
    auto parsed = parse_json_body(graph_text);
    EXPECT_TRUE(parsed) << graph_text;
    // The canonical graph text is appended after the head keys and closed afterwards. Spans are
    // offsets into this whole record string, so they hold only for this exact text.
    std::string record = R"({"graph_digest":"0","snapshot_id":"snap-1","graph":)";
    if (parsed) {
        // Appends the graph's canonical text to record and returns where each node lies. facts,
        // when given, is filled for building an outline later.
        auto found = graph::append_canonical_graph(parsed->root, record, "0.5", facts);
        if (spans)
            *spans = std::move(found);
    }
    return record + "}";
}

std::shared_ptr<const PinnableRecord> stored_record(const std::string& graph_text) {
    const std::string record = record_text(graph_text);
    // read gives a pointer that tests as false when the record cannot be read, as the
    // unreadable-record test relies on.
    auto pinnable = PinnableRecord::read(simdjson::padded_string(record));
    EXPECT_TRUE(pinnable) << record;
    return pinnable;
}

// The digest the full records of the graph give the node (what sign-off and freshness use).
std::string record_digest(const std::string& graph_text, const std::string& node) {
    auto graph = graph::read_graph_text(graph_text);
    EXPECT_TRUE(graph);
    const auto digests = signoff::node_content_digests(*graph, {node});
    // Gives an empty digest when none is produced for the node, so a later comparison fails
    // instead of throwing from at().
    return digests.count(node) ? digests.at(node) : "";
}

} // namespace

// pin answers either a PinnedSolution or a graph::Issue whose loc names the request field at
// fault.
TEST(TemporalJobPin, SolutionAtItsRevisionOrTheProblem) {
    const auto record = stored_record(kGraph);
    struct Case {
        std::string node;
        std::int64_t revision;
        json loc; // null: pinned
    };
    // Only a solution node at its exact revision pins. A wrong revision points at revision. A
    // goal, a context or an unknown id points at node_id.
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
        const auto pinned = record->pin(c.node, c.revision);
        const auto* problem = std::get_if<graph::Issue>(&pinned);
        EXPECT_EQ(problem ? problem->loc : json(nullptr), c.loc) << c.node << "@" << c.revision;
    }
    const auto a = std::get<PinnedSolution>(record->pin("Sn-A", 2));
    const auto b = std::get<PinnedSolution>(record->pin("Sn-B", 1));
    EXPECT_EQ(a.node_digest, record_digest(kGraph, "Sn-A"));
    EXPECT_EQ(b.node_digest, record_digest(kGraph, "Sn-B"));
    // Consumers are the goals found by following supported_by edges upward. Sn-A rises through
    // G-MID and the strategy S-1 to G-TOP; S-1 is not listed and G-TOP comes first. Neither C-1's
    // in_context_of edge nor G-OTHER's self-loop adds a consumer.
    EXPECT_EQ(a.consumers, (std::vector<std::string>{"G-TOP", "G-MID"}));
    EXPECT_EQ(b.consumers, (std::vector<std::string>{"G-TOP"}));
}

TEST(TemporalJobPin, UnusualNodesAsTheGraphsRecordsReadThem) {
    struct Case {
        const char* name;
        std::string graph;
        std::string node;
        json loc;                           // null: pinned
        std::vector<std::string> consumers; // when pinned
    };
    // This edge has no id. graph_of builds graphs without schema_version or graph_id, and these
    // minimal graphs still go through record_text and must pin.
    const std::string edge = R"({"kind":"supported_by","source":{"node_id":"G-1"},)"
                             R"("target":{"node_id":"Sn-1"}})";
    const auto graph_of = [&](const std::string& nodes, const std::string& edges) {
        return R"({"nodes":[)" + nodes + R"(],"edges":[)" + edges + "]}";
    };
    const std::string goal = R"({"id":"G-1","kind":"goal"})";
    // The cases cover these readings. A repeated id takes its last node. A revision above the
    // signed 64-bit range matches no requested revision. A text revision counts as absent, which
    // means revision 1. A non-text kind is no kind. Items that are not objects are skipped in both
    // arrays. Escaped ids are compared after unescaping. Support needs supported_by edges whose
    // ends are objects with a text node_id.
    const std::vector<Case> cases = {
        {"a repeated id is its last node",
         graph_of(goal + R"(,{"id":"Sn-1","kind":"goal"},{"id":"Sn-1","kind":"solution"})", edge),
         "Sn-1",
         nullptr,
         {"G-1"}},
        {"a repeated id's last node decides",
         graph_of(goal + R"(,{"id":"Sn-1","kind":"solution"},{"id":"Sn-1","kind":"goal"})", edge),
         "Sn-1",
         {"body", "solution", "node_id"},
         {}},
        {"a revision past the signed range matches none",
         graph_of(goal + R"(,{"id":"Sn-1","kind":"solution","revision":18446744073709551615})",
                  edge),
         "Sn-1",
         {"body", "solution", "revision"},
         {}},
        {"a revision that is not an integer counts as none",
         graph_of(goal + R"(,{"id":"Sn-1","kind":"solution","revision":"7"})", edge),
         "Sn-1",
         nullptr,
         {"G-1"}},
        {"a kind that is not a text is no kind",
         graph_of(goal + R"(,{"id":"Sn-1","kind":["solution"]})", edge),
         "Sn-1",
         {"body", "solution", "node_id"},
         {}},
        {"items that are not objects are skipped",
         graph_of(R"(7,"x",)" + goal + R"(,[],{"id":"Sn-1","kind":"solution"})", R"(1,)" + edge),
         "Sn-1",
         nullptr,
         {"G-1"}},
        {"escaped ids are compared unescaped",
         graph_of(R"({"id":"G-\"q\"\u00e9","kind":"goal"},{"id":"Sn-\t1","kind":"solution"})",
                  R"({"kind":"supported_by","source":{"node_id":"G-\"q\"\u00e9"},)"
                  R"("target":{"node_id":"Sn-\t1"}})"),
         "Sn-\t1",
         nullptr,
         {"G-\"q\"\u00e9"}},
        {"links without text ends or of another kind are not support",
         graph_of(
             goal + R"(,{"id":"Sn-1","kind":"solution"})",
             R"({"kind":"in_context_of","source":{"node_id":"G-1"},"target":{"node_id":"Sn-1"}},)"
             R"({"kind":"supported_by","source":"G-1","target":{"node_id":"Sn-1"}},)"
             R"({"kind":"supported_by","source":{"node_id":1},"target":{"node_id":"Sn-1"}})"),
         "Sn-1",
         nullptr,
         {}},
    };
    // Each case pins at revision 1. When it pins, the consumers must match and the digest must
    // equal the one computed from the full graph reading, so both readers must treat these odd
    // nodes the same way.
    for (const Case& c : cases) {
        const auto record = stored_record(c.graph);
        const auto pinned = record->pin(c.node, 1);
        const auto* problem = std::get_if<graph::Issue>(&pinned);
        EXPECT_EQ(problem ? problem->loc : json(nullptr), c.loc) << c.name;
        if (const auto* solution = std::get_if<PinnedSolution>(&pinned)) {
            EXPECT_EQ(solution->consumers, c.consumers) << c.name;
            EXPECT_EQ(solution->node_digest, record_digest(c.graph, c.node)) << c.name;
        }
    }
}

// Checks at scale that the record walk gives every solution the same digest as
// node_content_digests over the fully read graph.
TEST(TemporalJobPin, EverySolutionOfALargeArgumentDigestsAsItsRecords) {
    const json graph = analysis::test::generated_argument(400, 520, 11);
    const std::string text = graph.dump();
    const auto record = stored_record(text);
    auto records = graph::read_graph_text(text);
    ASSERT_TRUE(records);
    std::set<std::string> solutions;
    // Solution ids are taken from the source JSON. The size assertion then checks that exactly one
    // digest exists for each of them.
    for (const json& node : graph["nodes"])
        if (node["kind"] == "solution")
            solutions.insert(node["id"].get<std::string>());
    const auto expected = signoff::node_content_digests(*records, solutions);
    ASSERT_EQ(expected.size(), solutions.size());
    for (const auto& [id, digest] : expected) {
        const auto pinned = record->pin(id, 1);
        ASSERT_TRUE(std::holds_alternative<PinnedSolution>(pinned)) << id;
        EXPECT_EQ(std::get<PinnedSolution>(pinned).node_digest, digest) << id;
        // The test requires every solution in the generated argument to have at least one
        // consumer.
        EXPECT_FALSE(std::get<PinnedSolution>(pinned).consumers.empty()) << id;
    }
}

TEST(TemporalJobPin, ARecordThatCannotBeReadIsNoPin) {
    // Empty text, truncated JSON, a graph that is not an object, a head with no graph, and an
    // invalid node list must each fail to read.
    for (const std::string text : {"", "{", R"({"graph":[]})", R"({"graph_digest":"0"})",
                                   R"({"graph":{"nodes":[{"id":"Sn-1",]}})"})
        EXPECT_FALSE(PinnableRecord::read(simdjson::padded_string(text))) << text;
}

// The pin is Sn-A in snap-1 with digest d1. `digests` holds the current snapshot's node digests.
TEST(TemporalJobPin, FreshnessAgainstTheCurrentSnapshot) {
    struct Case {
        const char* name;
        std::string current;
        std::map<std::string, std::string> digests;
        std::string freshness;
        std::vector<std::string> reasons;
    };
    // Same snapshot: current, with no reasons. No current snapshot: unchecked. Any other snapshot
    // is stale with snapshot_superseded, plus node_changed when Sn-A's digest differs or
    // node_removed when Sn-A is absent from the map.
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

// What a pin answers, as one comparable text.
std::string pin_answer(const std::variant<PinnedSolution, graph::Issue>& pinned) {
    // Reduces an issue or a pin to one string so that the outline answer and the record-walk
    // answer compare in a single EXPECT_EQ, including consumer order.
    if (const auto* problem = std::get_if<graph::Issue>(&pinned))
        return problem->msg + " at " + problem->loc.dump();
    const auto& solution = std::get<PinnedSolution>(pinned);
    return solution.node_digest + " " + json(solution.consumers).dump();
}

// Two routes must agree. PinnableRecord walks the whole record, while pin_in_outline works from an
// outline built from facts and spans and reads only the record ranges it needs through read_part.
// The comparison covers every node id plus an unknown one, at revisions 1 and 2.
TEST(TemporalJobPin, TheStoredOutlinePinsAsTheRecordWalkDoes) {
    const json large = analysis::test::generated_argument(400, 520, 11);
    for (const std::string& graph : {std::string(kGraph), large.dump()}) {
        std::vector<graph::NodeSpan> spans;
        graph::OutlineFacts facts;
        const std::string record = record_text(graph, &spans, &facts);
        const auto walked = stored_record(graph);
        auto bytes = analysis::outline_of(facts, spans);
        ASSERT_TRUE(bytes.ok());
        const auto outline = analysis::read_outline(std::move(*bytes));
        ASSERT_TRUE(outline);
        // Serves slices of the record string at the offsets the spans gave, standing in for
        // reading stored bytes.
        const RecordPart read_part = [&](std::size_t offset, std::size_t length) {
            return std::optional<std::string>(record.substr(offset, length));
        };
        // Sn-GONE is absent from both graphs, so the unknown-id issue is compared too.
        std::vector<std::string> ids{"Sn-GONE"};
        for (const json& node : json::parse(graph)["nodes"])
            ids.push_back(node["id"]);
        for (const std::string& id : ids)
            for (std::int64_t revision : {1, 2}) {
                const auto pinned = pin_in_outline(*outline, read_part, id, revision);
                // The optional is empty only when the record text cannot be read, as the next test
                // shows.
                ASSERT_TRUE(pinned) << id;
                EXPECT_EQ(pin_answer(*pinned), pin_answer(walked->pin(id, revision)))
                    << id << "@" << revision;
            }
    }
}

TEST(TemporalJobPin, AnOutlineWhoseRecordCannotBeReadIsNoPin) {
    std::vector<graph::NodeSpan> spans;
    graph::OutlineFacts facts;
    const std::string record = record_text(kGraph, &spans, &facts);
    auto bytes = analysis::outline_of(facts, spans);
    ASSERT_TRUE(bytes.ok());
    const auto outline = analysis::read_outline(std::move(*bytes));
    ASSERT_TRUE(outline);
    // A reader for which every range read fails.
    const RecordPart unreadable = [](std::size_t, std::size_t) {
        return std::optional<std::string>();
    };
    // Pinning Sn-A at revision 2 succeeds only with record text, which it needs for the digest, so
    // it gives no answer. G-MID is not a solution, so its issue comes from the outline alone.
    EXPECT_FALSE(pin_in_outline(*outline, unreadable, "Sn-A", 2));
    // A problem needs no record text.
    EXPECT_TRUE(pin_in_outline(*outline, unreadable, "G-MID", 1));
}
