// The canonical text written from a parsed graph must be byte for byte the canonical text of its
// JSON and of its records, and each node span must hold that node's canonical text, or snapshot
// and node digests would change with the way an import reads a graph.
#include "common/canonical_json.hpp"
#include "graph/graph_canonical.hpp"
#include "graph/graph_reader.hpp"
#include "graph/parsed_canonical.hpp"
#include "graph/test/reference_graphs.hpp"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace talvek;
using namespace talvek::graph;

namespace {

// Canonical text plus the node spans that point into it, both already shifted to drop the helper's
// prefix.
struct Written {
    std::string text;
    std::vector<NodeSpan> spans;
};

// Appends the canonical graph after the 7-byte "prefix:". This proves the writer appends instead
// of overwriting, and that spans are offsets into the whole string. The prefix is then cut and
// each span moved back by 7, so a node written at offset 7 reports begin 0. On a failed parse only
// the prefix was there, so the text ends up empty.
Written write(const std::string& text, std::string_view default_schema = "") {
    auto parsed = parse_json_body(text);
    EXPECT_TRUE(parsed.ok()) << text;
    Written out{"prefix:", {}};
    if (parsed)
        out.spans = append_canonical_graph(parsed->root, out.text, default_schema);
    out.text.erase(0, 7);
    for (NodeSpan& span : out.spans) {
        span.begin -= 7;
        span.end -= 7;
    }
    return out;
}

// Writes the parsed root through the generic value writer, with no graph handling. It yields an
// empty string if parsing fails.
std::string value_text(const std::string& text) {
    auto parsed = parse_json_body(text);
    std::string out;
    if (parsed)
        append_canonical_value(parsed->root, out);
    return out;
}

} // namespace

// Three writers must agree: the graph writer, the generic value writer and the record path, all
// against canonical_json. The second case adds the lowest signed 64-bit integer, 1e-300 and nested
// empty containers.
TEST(ParsedCanonical, IsTheJsonsOwnCanonicalText) {
    const char* cases[] = {
        R"({"nodes":[{"id":"G1","kind":"goal","uncertain_value":{"interval":{"lower":"1/2","upper":"1"}}}],"edges":[]})",
        R"({"zeta":[1.5,{"b":1,"a":2}],"a":null,"nodes":[{"id":"S","kind":"solution","é":1,
            "revision":3,"sources":[{"system":"x","document_id":"d","note":"n","page":7}],
            "uncertain_value":{"interval":{"lower":"1","upper":"1","why":"w"},"credal_set":[
            {"lower":"1/3","upper":"1/2"}],"proof_status":"PROVEN","extra":true}}],
            "edges":[{"id":"E","kind":"supported_by","source":{"node_id":"G","revision":1,"x":0},
            "target":{"node_id":"S","revision":18446744073709551615},"sources_":[],"weight":0.1}],
            "schema_version":"0.5","graph_id":"g","revision":-4,"big":-9223372036854775808,
            "tiny":1e-300,"flags":[true,false,null,[],{}]})",
        R"({"nodes":[{"id":"A","id":"B"},{"id":"C","id":5},{"id":5,"id":"D"}],"edges":[],
            "edges":[{"id":"E","kind":"in_context_of","kind":"supported_by"}],"b":1,"a":2,"b":3})",
        R"({"nodes":[{"statement":"\n\t\"\\\u0001 \ud83d\ude00 é \u007f"}],"graph_id":"\u007f"})",
        R"({})",
    };
    for (const char* text : cases) {
        const std::string expected = canonical_json(json::parse(text));
        EXPECT_EQ(write(text).text, expected) << text;
        EXPECT_EQ(value_text(text), expected) << text;
        // value() throws if the read fails, which ends this test with an error.
        EXPECT_EQ(write(text).text, canonical_graph(read_graph_text(text).value())) << text;
    }
    // Non-object roots (an array, a number, a string and a negative fraction) go through the value
    // writer only.
    for (const char* other : {"[3,\"x\",{\"b\":[],\"a\":{}}]", "7", "\"graph\"", "-0.25"})
        EXPECT_EQ(value_text(other), canonical_json(json::parse(other))) << other;
}

// With a default given, an absent or empty schema_version is written as the default, in its sorted
// place among the other members. For example, in {"a":1,"z":2} it lands between "a" and "z". A
// non-empty value is kept, and a repeated name whose last value is empty also takes the default.
TEST(ParsedCanonical, WritesTheDefaultSchemaVersionInItsPlace) {
    const struct {
        const char* graph;
        const char* expected;
    } cases[] = {
        {R"({})", R"({"schema_version":"0.5"})"},
        {R"({"a":1,"z":2})", R"({"a":1,"schema_version":"0.5","z":2})"},
        {R"({"schema_version":"","z":2})", R"({"schema_version":"0.5","z":2})"},
        {R"({"schema_version":"0.4","z":2})", R"({"schema_version":"0.4","z":2})"},
        {R"({"schema_version":"0.4","schema_version":""})", R"({"schema_version":"0.5"})"},
        {R"({"a":1})", R"({"a":1,"schema_version":"0.5"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(write(c.graph, "0.5").text, c.expected) << c.graph;
}

// Spans come only for nodes whose last id is a string. Node 1 (id 7) and node 3 (no id) get none,
// node 2 gets "B", and the repeated G1 at index 4 still gets its own span. Each span's text must
// equal that node's canonical text alone, with members sorted inside it.
TEST(ParsedCanonical, NodeSpansHoldEachNodesCanonicalText) {
    const std::string text =
        R"({"edges":[],"nodes":[{"kind":"goal","id":"G1","z":[1]},{"id":7},{"id":"A","id":"B",
            "statement":"x"},{"kind":"goal"},{"id":"G1","revision":2}]})";
    const Written written = write(text);
    const json nodes = json::parse(text)["nodes"];
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"G1", 0}, {"B", 2}, {"G1", 4}};
    ASSERT_EQ(written.spans.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const NodeSpan& span = written.spans[i];
        EXPECT_EQ(span.id, expected[i].first);
        EXPECT_EQ(written.text.substr(span.begin, span.end - span.begin),
                  canonical_json(nodes[expected[i].second]));
    }
}

// The reference files through the graph writer, and the same guard against an empty set.
TEST(ParsedCanonical, ReferenceArgumentsKeepTheirCanonicalText) {
    int compared = 0;
    for (const auto& graph : test::reference_graphs()) {
        EXPECT_EQ(write(graph.text).text, canonical_json(graph.parsed)) << graph.path;
        ++compared;
    }
    EXPECT_GT(compared, 2) << "the reference arguments were not found";
}
