// Declared sources read from a parsed graph must be those its records declare, in the same
// order and with the same ids, whatever odd shapes the references take.
#include "graph/declared_sources.hpp"
#include "graph/graph_reader.hpp"

#include <gtest/gtest.h>

using namespace talvek;
using namespace talvek::graph;

// Checks that declared_sources gives the same list, entry by entry and in order, whether it reads
// the parsed graph or the records read_graph builds from it. The first case mixes odd reference
// shapes: sources lacking a system or document id, a non-text system, a text in place of an
// object, sources given as an object, a node that is a number, and names repeated inside an edge's
// source. The other cases give a node list that is an object and an empty graph. The first case
// must declare five sources.
TEST(DeclaredSources, ParsedGraphDeclaresWhatItsRecordsDeclare) {
    const char* cases[] = {
        R"({"nodes":[{"id":"S","sources":[{"system":"req","document_id":"D1"},
            {"system":"req","document_id":"D1","locator":"p2"},{"system":"req"},
            {"document_id":"D9"},{"system":5,"document_id":"D3"},"x",
            {"system":"a","document_id":"b/c"},{"system":"a/b","document_id":"c"}]},
            {"id":"T","sources":{"system":"x","document_id":"y"}},7],
           "edges":[{"sources":[{"system":"req","document_id":"D2"},
            {"system":"s","system":"t","document_id":"D4","document_id":"D5"},
            {"system":"u","system":1,"document_id":"D6"}]}]})",
        R"({"nodes":{"sources":[]},"edges":[]})",
        R"({})",
    };
    for (const char* text : cases) {
        auto parsed = parse_json_body(std::string_view(text));
        ASSERT_TRUE(parsed.ok()) << text;
        const auto from_records = declared_sources(read_graph(parsed->root));
        const auto from_parsed = declared_sources(parsed->root);
        ASSERT_EQ(from_parsed.size(), from_records.size()) << text;
        for (std::size_t i = 0; i < from_parsed.size(); ++i) {
            EXPECT_EQ(from_parsed[i].source_id, from_records[i].source_id) << text;
            EXPECT_EQ(from_parsed[i].system, from_records[i].system) << text;
            EXPECT_EQ(from_parsed[i].document_id, from_records[i].document_id) << text;
        }
    }
    auto first = parse_json_body(std::string_view(cases[0]));
    EXPECT_EQ(declared_sources(first->root).size(), 5u); // D1, a+b/c, a/b+c, D2, t+D5
}
