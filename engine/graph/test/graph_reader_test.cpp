// A graph read into records must keep everything it said: its canonical text from the records
// is byte for byte the canonical text of the JSON, or digests would change with the way a graph
// is held.
#include "common/canonical_json.hpp"
#include "graph/graph_canonical.hpp"
#include "graph/graph_reader.hpp"
#include "graph/test/reference_graphs.hpp"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace talvek;
using namespace talvek::graph;

namespace {

// Reads the text into records and flags a failed read as a test failure that names the text. It
// then returns an empty GsnGraph, so the caller's comparisons still run and fail visibly instead
// of dereferencing an error.
GsnGraph read(const std::string& text) {
    auto graph = read_graph_text(text);
    EXPECT_TRUE(graph.ok()) << text;
    return graph ? std::move(*graph) : GsnGraph{};
}

} // namespace

// Each case is read into records and written back out, and the result must equal the canonical
// text of an independent parse of the same bytes. The cases cover unknown members at every depth
// (one with a non-ASCII name), a revision at the unsigned 64-bit top, a negative revision, wrong
// types under known names, repeated names, escapes with a surrogate pair, and the empty object.
TEST(GraphReader, CanonicalTextOfTheRecordsIsTheJsonsOwn) {
    const char* cases[] = {
        R"({"nodes":[{"id":"G1","kind":"goal","uncertain_value":{"interval":{"lower":"1/2","upper":"1"}}}],"edges":[]})",
        // Unknown members everywhere, sorted among the known ones by their bytes.
        R"({"zeta":[1.5,{"b":1,"a":2}],"a":null,"nodes":[{"id":"S","kind":"solution","é":1,
            "revision":3,"sources":[{"system":"x","document_id":"d","note":"n","page":7}],
            "uncertain_value":{"interval":{"lower":"1","upper":"1","why":"w"},"credal_set":[
            {"lower":"1/3","upper":"1/2"}],"proof_status":"PROVEN","extra":true}}],
            "edges":[{"id":"E","kind":"supported_by","source":{"node_id":"G","revision":1,"x":0},
            "target":{"node_id":"S","revision":18446744073709551615},"sources_":[],"weight":0.1}],
            "schema_version":"0.5","graph_id":"g","revision":-4})",
        // Known names with other types are kept as they came.
        R"({"nodes":[{"id":5,"kind":null,"revision":1.0,"statement":["a"],"sources":{}}],
            "edges":[{"source":"G","target":{"node_id":7}}],"schema_version":1,"revision":"2"})",
        // A repeated name keeps its last value, whatever the types of the earlier ones.
        R"({"nodes":[{"id":"A","id":"B"},{"id":"C","id":5},{"id":5,"id":"D"}],"edges":[],
            "edges":[{"id":"E","kind":"in_context_of","kind":"supported_by"}]})",
        R"({"nodes":[{"statement":"\n\t\"\\\u0001 \ud83d\ude00 é"}],"graph_id":"\u007f"})",
        R"({})",
    };
    // The expected side never goes through the reader, so any member the records drop, retype or
    // reorder shows up as a byte difference.
    for (const char* text : cases)
        EXPECT_EQ(canonical_graph(read(text)), canonical_json(json::parse(text))) << text;
}

// Runs the same round trip over every graph file in the fixture folders, whose text is indented
// and in its own member order.
TEST(GraphReader, ReferenceArgumentsKeepTheirCanonicalText) {
    int compared = 0;
    for (const auto& graph : test::reference_graphs()) {
        EXPECT_EQ(canonical_graph(read(graph.text)), canonical_json(graph.parsed)) << graph.path;
        ++compared;
    }
    // An empty or missing folder would make the loop run zero times and pass every check, so more
    // than two files must actually have been compared.
    EXPECT_GT(compared, 2) << "the reference arguments were not found";
}

// Checks the typed fields the reader fills for known names. A revision becomes an object with
// `value`, interval bounds stay rational strings such as "97/100", sources become a list, and each
// edge end gets an optional revision.
TEST(GraphReader, FillsTheTypedRecords) {
    const GsnGraph graph = read(R"({"graph_id":"g","nodes":[
        {"id":"G1","kind":"goal","revision":2,"statement":"Safe"},
        {"id":"Sn1","kind":"solution","sources":[{"system":"req","document_id":"D1",
         "document_revision":"r3"}],"uncertain_value":{"interval":{"lower":"97/100","upper":"1"},
         "proof_status":"PARTIAL"}}],
        "edges":[{"id":"E1","kind":"supported_by","source":{"node_id":"G1"},
                  "target":{"node_id":"Sn1","revision":4}}]})");
    // ASSERT rather than EXPECT, so the indexing below never runs past the list.
    ASSERT_EQ(graph.node_list().size(), 2u);
    const GsnNode& goal = graph.node_list()[0];
    EXPECT_EQ(goal.id, "G1");
    EXPECT_EQ(goal.kind, "goal");
    ASSERT_TRUE(goal.revision.has_value());
    EXPECT_EQ(goal.revision->value, 2);
    EXPECT_EQ(goal.statement, "Safe");
    const GsnNode& solution = graph.node_list()[1];
    ASSERT_TRUE(solution.uncertain_value && solution.uncertain_value->interval);
    EXPECT_EQ(solution.uncertain_value->interval->lower, "97/100");
    EXPECT_EQ(solution.uncertain_value->proof_status, "PARTIAL");
    ASSERT_TRUE(solution.sources && solution.sources->size() == 1);
    EXPECT_EQ((*solution.sources)[0].document_revision, "r3");
    ASSERT_EQ(graph.edge_list().size(), 1u);
    const GsnEdge& edge = graph.edge_list()[0];
    EXPECT_EQ(edge.target->node_id, "Sn1");
    EXPECT_EQ(edge.target->revision->value, 4);
    // The source end named no revision, so its optional stays empty instead of taking a default.
    EXPECT_FALSE(edge.source->revision.has_value());
    // Every member in this graph is a known name, so neither extra map holds anything.
    EXPECT_TRUE(goal.extra.empty() && edge.extra.empty());
}

TEST(GraphReader, ItemsThatAreNotObjectsAreDroppedAndOtherValuesGiveNoGraph) {
    // Of the four node items only the object survives, and the lone edge item is an array, so
    // edges end up empty.
    const GsnGraph graph = read(R"({"nodes":[1,{"id":"A"},"x",null],"edges":[[]]})");
    ASSERT_EQ(graph.node_list().size(), 1u);
    EXPECT_EQ(graph.node_list()[0].id, "A");
    EXPECT_TRUE(graph.edge_list().empty());
    // These texts are valid JSON but not objects. They still read as ok (the helper expects that),
    // but they leave nodes unset and write as "{}".
    for (const char* other : {"[]", "7", "\"graph\""}) {
        const GsnGraph none = read(other);
        EXPECT_FALSE(none.nodes.has_value()) << other;
        EXPECT_EQ(canonical_graph(none), "{}") << other;
    }
    // Truncated text, by contrast, is a read failure rather than an empty graph.
    EXPECT_FALSE(read_graph_text("{\"nodes\":").ok());
}
