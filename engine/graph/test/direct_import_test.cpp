// An import read straight from its text must give exactly what the parsed route gives (canonical
// text, node spans, declared sources, expected revision) or give up and leave the body to that
// route; and it must not give up on the ordinary graphs it exists for.
#include "analysis/test/generated_graph.hpp"
#include "graph/declared_sources.hpp"
#include "graph/direct_import.hpp"
#include "graph/graph_reader.hpp"
#include "graph/graph_validation.hpp"
#include "graph/parsed_canonical.hpp"
#include "graph/test/reference_graphs.hpp"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace talvek;
using namespace talvek::graph;

namespace {

// Tests that read_import_directly gives, for every body it takes, exactly what the parsed route
// gives. The parsed route parses, checks expected_revision, validates, then writes the canonical
// graph with spans, declared sources and outline facts. agrees runs both routes on one body,
// compares every result and returns whether the direct route took it; each test then states which
// bodies must be taken. Outline facts are compared as text lines so a failure shows which node or
// edge differs. kPrefix makes each output start non-empty, so span offsets and an untouched text
// after refusal are both checked.
constexpr std::string_view kPrefix = "head:"; // the output does not start empty in use

// What one route yields for a body; expected holds the expected_revision.
struct Read {
    std::int64_t expected = 0;
    std::string text;
    std::vector<NodeSpan> spans;
    std::vector<DeclaredSource> sources;
    OutlineFacts outline;
};

// The outline facts, texts resolved, one line per node and edge.
std::vector<std::string> facts_of(const OutlineFacts& facts) {
    std::vector<std::string> lines;
    // Texts are quoted and absent ones shown as -, so an empty text and a missing one give
    // different lines.
    const auto text = [&](std::uint8_t flags, FactFlag flag, FactText at) {
        const auto found = facts.text_if(flags, flag, at);
        return found ? "'" + std::string(*found) + "'" : std::string("-");
    };
    // A u marks a revision held as the bits of an unsigned value, so 18446744073709551615 shows as
    // -1u.
    const auto revision = [](std::int64_t value, std::uint8_t flags) {
        const auto found = revision_of(value, flags);
        return found ? std::to_string(found->value) + (found->is_unsigned_above_signed ? "u" : "")
                     : std::string("-");
    };
    // One line per node, then one per edge, in the order the facts hold them; an edge kind shows
    // as its enum number, 0 none to 3 other.
    for (const NodeFacts& node : facts.nodes)
        lines.push_back("node " + text(node.flags, fact_has_kind, node.kind) + " r" +
                        revision(node.revision, node.flags) +
                        (node.flags & fact_dated ? " dated" : "") + " lower " +
                        text(node.flags, fact_has_lower_bound, node.lower_bound));
    for (const EdgeFacts& edge : facts.edges)
        lines.push_back("edge " + text(edge.flags, fact_has_id, edge.id) + " " +
                        std::to_string(static_cast<int>(edge.kind)) + " " +
                        text(edge.flags, fact_has_source, edge.source) + " -> " +
                        text(edge.flags, fact_has_target, edge.target) + " r" +
                        revision(edge.target_revision, edge.flags));
    return lines;
}

// Last wins, as in the canonical writer and the fact readers.
std::optional<simdjson::dom::element> last_member(simdjson::dom::element object,
                                                  std::string_view key) {
    std::optional<simdjson::dom::element> found;
    for (auto m : object_of(object))
        if (m.key == key)
            found = m.value;
    return found;
}

// The parsed route: nothing when the parser or the validator refuses the body.
std::optional<Read> parsed_route(const std::string& body) {
    auto parsed = parse_json_body(body);
    // A body that does not parse, or is not an object, is refused.
    if (!parsed || !parsed->root.is_object())
        return std::nullopt;
    const auto graph = last_member(parsed->root, "graph");
    const auto expected = last_member(parsed->root, "expected_revision");
    Read read;
    // get fails when expected_revision is not a 64-bit integer, so 1.0 or "1" are refused, as is
    // any value below 1. The validator must report no issue at all.
    if (!graph || !expected || expected->get_int64().get(read.expected) || read.expected < 1 ||
        !validate_graph(*graph, json::array({"body", "graph"})).empty())
        return std::nullopt;
    // The prefix stays in the text, so span offsets count it and the graph's text begins at index
    // 5.
    read.text = kPrefix;
    read.spans = append_canonical_graph(*graph, read.text, "0.5", &read.outline);
    read.sources = declared_sources(*graph);
    return read;
}

std::optional<Read> direct_route(const std::string& body) {
    // Same prefix and same default schema version as the parsed route, so texts and offsets
    // compare directly.
    Read read{0, std::string(kPrefix), {}, {}, {}};
    auto direct = read_import_directly(body, read.text, "0.5");
    if (!direct) {
        // A refused body must leave the output as it was, since the body then goes to the parsed
        // route.
        EXPECT_EQ(read.text, kPrefix) << "a refused body left text behind";
        return std::nullopt;
    }
    read.expected = direct->expected_revision;
    read.spans = std::move(direct->nodes);
    read.sources = std::move(direct->sources);
    read.outline = std::move(direct->outline);
    return read;
}

// Checks the two routes agree wherever the direct one answers; true when it answered.
bool agrees(const std::string& body) {
    const auto direct = direct_route(body);
    // A body the direct route refuses is never compared, so refusing always passes here; each test
    // decides when refusal is wrong.
    if (!direct)
        return false;
    const auto parsed = parsed_route(body);
    // The direct route taking a body the parsed route refuses is a failure. The comparisons are
    // then skipped, as there is nothing to compare with.
    EXPECT_TRUE(parsed) << "taken directly but refused when parsed: " << body.substr(0, 200);
    if (!parsed)
        return true;
    EXPECT_EQ(direct->expected, parsed->expected);
    EXPECT_EQ(direct->text, parsed->text) << body.substr(0, 200);
    EXPECT_EQ(direct->spans.size(), parsed->spans.size());
    // The loops stop at the shorter list, so a size mismatch, already reported, cannot index past
    // an end.
    for (std::size_t i = 0; i < std::min(direct->spans.size(), parsed->spans.size()); ++i) {
        EXPECT_EQ(direct->spans[i].id, parsed->spans[i].id);
        EXPECT_EQ(direct->spans[i].begin, parsed->spans[i].begin) << direct->spans[i].id;
        EXPECT_EQ(direct->spans[i].end, parsed->spans[i].end) << direct->spans[i].id;
    }
    EXPECT_EQ(direct->sources.size(), parsed->sources.size());
    for (std::size_t i = 0; i < std::min(direct->sources.size(), parsed->sources.size()); ++i) {
        EXPECT_EQ(direct->sources[i].source_id, parsed->sources[i].source_id);
        EXPECT_EQ(direct->sources[i].system, parsed->sources[i].system);
        EXPECT_EQ(direct->sources[i].document_id, parsed->sources[i].document_id);
    }
    EXPECT_EQ(facts_of(direct->outline), facts_of(parsed->outline)) << body.substr(0, 200);
    return true;
}

// revision is pasted in as raw JSON, so cases can give 1.0, 0 or a quoted text.
std::string import_of(const std::string& graph_text, const std::string& revision = "1") {
    return R"({"expected_revision":)" + revision + R"(,"graph":)" + graph_text + "}";
}

const std::string kNode = R"({"id":"G1","kind":"goal","statement":"s"})";
const std::string kEdge =
    R"({"id":"e1","kind":"supported_by","source":{"node_id":"G1"},"target":{"node_id":"S1"}})";

// One node list and one edge list. The default edge names S1, which no node has, and validation
// allows such an edge.
std::string graph_with(const std::string& node, const std::string& edge = kEdge) {
    return R"({"nodes":[)" + node + R"(],"edges":[)" + edge + "]}";
}

} // namespace

// For each reference graph, both as its file's text and as nlohmann re-dumps it, the direct route
// must take exactly the bodies the parsed route accepts, and agree on them.
TEST(DirectImport, TakesTheReferenceGraphsAsTheParsedRouteReadsThem) {
    int taken = 0;
    for (const auto& reference : test::reference_graphs())
        // As written by people (indented, members in their own order) and as sent by tools.
        for (const std::string& graph : {reference.text, reference.parsed.dump()}) {
            const bool valid = parsed_route(import_of(graph)).has_value();
            EXPECT_EQ(agrees(import_of(graph)), valid) << reference.path;
            taken += valid;
        }
    // Fewer than five taken graphs means the reference set did not load.
    EXPECT_GT(taken, 4) << "the reference graphs were not found";
}

TEST(DirectImport, TakesGeneratedGraphsWhateverTheirMemberOrder) {
    // A large generated graph in nlohmann's dump order, whose objects keep names sorted.
    const json graph = analysis::test::generated_argument(5000, 6000, 11);
    EXPECT_TRUE(agrees(import_of(graph.dump())));
    // The node list (megabytes) ahead of the names that sort before it, moved in place.
    const std::string shuffled = R"({"schema_version":"0.5","nodes":)" + graph["nodes"].dump() +
                                 R"(,"revision":3,"edges":)" + graph["edges"].dump() +
                                 R"(,"graph_id":"g"})";
    // It must still be taken with top-level members out of order and the large node list ahead of
    // names that sort before it.
    EXPECT_TRUE(agrees(import_of(shuffled)));
    // The graph member comes before expected_revision, and an extra top-level member follows, so
    // the body's member order must not matter either.
    EXPECT_TRUE(
        agrees(R"({"graph":)" + shuffled + R"(,"expected_revision":4,"note":[1,{"b":2}]})"));
}

TEST(DirectImport, AgreesOrGivesUpOnUnusualBodies) {
    // taken says whether the direct route must answer. When it is false the route must refuse, and
    // any answer is still checked against the parsed route.
    struct Case {
        const char* name;
        std::string body;
        bool taken;
    };
    // Twenty levels of nesting must be taken and two hundred refused.
    const std::string deep = std::string(20, '[') + std::string(20, ']');
    const std::string too_deep = std::string(200, '[') + std::string(200, ']');
    // Cases marked false are bodies the direct route must leave to the parsed route, whether or
    // not the parser then accepts them. They include repeated names, numbers other than plain
    // integers, and bodies that are invalid JSON or an invalid graph.
    const Case cases[] = {
        {"escapes and unicode",
         import_of(graph_with(
             R"({"id":"G1","kind":"goal","statement":"q\" b\\ s\/ \b\f\n\r\t \u0001 \u00e9 \ud83d\ude00 é \u0000"})")),
         true},
        {"escaped names and ids",
         import_of(graph_with(R"({"\u0069d":"G\u0031","kind":"go\u0061l","z\u00e9":1,"a":2})")),
         true},
        {"ids equal once unescaped",
         import_of(
             R"({"nodes":[{"id":"G1","kind":"goal"},{"id":"G\u0031","kind":"goal"}],"edges":[]})"),
         false},
        {"name given twice", import_of(graph_with(R"({"id":"A","id":"B","kind":"goal"})")), false},
        {"name twice in an extra member",
         import_of(graph_with(R"({"id":"A","kind":"goal","x":{"a":1,"a":2}})")), false},
        {"graph given twice",
         R"({"expected_revision":1,"graph":{},"graph":)" + graph_with(kNode) + "}", false},
        {"negative and zero integers",
         import_of(
             graph_with(R"({"id":"A","kind":"goal","revision":-3,"x":[0,-12,true,false,null]})")),
         true},
        {"integer past 18 digits",
         import_of(graph_with(R"({"id":"A","kind":"goal","revision":12345678901234567890})")),
         false},
        {"fraction", import_of(graph_with(R"({"id":"A","kind":"goal","x":1.5})")), false},
        {"exponent", import_of(graph_with(R"({"id":"A","kind":"goal","x":1e3})")), false},
        {"minus zero", import_of(graph_with(R"({"id":"A","kind":"goal","x":-0})")), false},
        {"leading zero", import_of(graph_with(R"({"id":"A","kind":"goal","x":01})")), false},
        {"revision as fraction", import_of(graph_with(kNode), "1.0"), false},
        {"revision zero", import_of(graph_with(kNode), "0"), false},
        {"revision as text", import_of(graph_with(kNode), "\"1\""), false},
        {"revision missing", R"({"graph":)" + graph_with(kNode) + "}", false},
        {"extra members everywhere",
         R"({"a":[{"z":1,"y":2}],"expected_revision":2,"graph":{"zz":{"b":[],"a":{}},"nodes":[{"id":"G1","kind":"goal","w":"x","sources":[{"system":"s","document_id":"d","page":4}]}],"edges":[{"id":"e","kind":"in_context_of","source":{"node_id":"G1","q":1},"target":{"node_id":"C","revision":2},"k":null}]},"zzz":"end"})",
         true},
        {"members in any order, white space anywhere",
         " {\n \"graph\" : { \"edges\" : [ ] ,\r\n\t\"nodes\" : [ { \"statement\" : \"s\" , "
         "\"kind\" : "
         "\"goal\" , \"id\" : \"G1\" } ] , \"graph_id\" : \"g\" } , \"expected_revision\" : 1 } \n",
         true},
        {"node without kind", import_of(graph_with(R"({"id":"A"})")), false},
        {"unknown node kind", import_of(graph_with(R"({"id":"A","kind":"claim"})")), false},
        {"empty id", import_of(graph_with(R"({"id":"","kind":"goal"})")), false},
        {"edge without target",
         import_of(
             graph_with(kNode, R"({"id":"e","kind":"supported_by","source":{"node_id":"G1"}})")),
         false},
        {"edge target a text",
         import_of(graph_with(
             kNode, R"({"id":"e","kind":"supported_by","source":{"node_id":"G1"},"target":"S"})")),
         false},
        {"graph without edges", import_of(R"({"nodes":[]})"), false},
        {"nodes an object", import_of(R"({"nodes":{},"edges":[]})"), false},
        {"schema version empty", import_of(R"({"schema_version":"","nodes":[],"edges":[]})"), true},
        {"schema version given", import_of(R"({"schema_version":"0.4","nodes":[],"edges":[]})"),
         true},
        {"schema version a number", import_of(R"({"schema_version":5,"nodes":[],"edges":[]})"),
         false},
        {"nested extra member", import_of(R"({"nodes":[],"edges":[],"x":)" + deep + "}"), true},
        {"nested too deep", import_of(R"({"nodes":[],"edges":[],"x":)" + too_deep + "}"), false},
        {"intervals",
         import_of(graph_with(
             R"({"id":"A","kind":"goal","uncertain_value":{"interval":{"lower":"2/4","upper":"1/2"},"credal_set":[{"upper":"1","lower":"0"}],"proof_status":"PARTIAL"}})")),
         true},
        {"lower above upper",
         import_of(graph_with(
             R"({"id":"A","kind":"goal","uncertain_value":{"interval":{"lower":"3/4","upper":"1/2"}}})")),
         false},
        {"decimal bound",
         import_of(graph_with(
             R"({"id":"A","kind":"goal","uncertain_value":{"interval":{"lower":"0.5","upper":"1"}}})")),
         false},
        {"unknown proof status",
         import_of(graph_with(
             R"({"id":"A","kind":"goal","uncertain_value":{"interval":{"lower":"0","upper":"1"},"proof_status":"maybe"}})")),
         false},
        {"sources of edges listed before nodes",
         import_of(
             R"({"edges":[{"id":"e","kind":"supported_by","source":{"node_id":"A"},"target":{"node_id":"B"},"sources":[{"system":"s","document_id":"E"},{"system":"s","document_id":"N"}]}],"nodes":[{"id":"A","kind":"goal","sources":[{"document_id":"N","system":"s"},{"system":"s"},{"system":"s","document_id":"N"},{"system":"s\u00e9","document_id":"M"}]}]})"),
         true},
        {"what the outline keeps",
         import_of(
             R"({"edges":[{"target":{"revision":4,"node_id":"B"},"kind":"supported_by","source":{"revision":9,"node_id":"A"},"id":"e\u0031"},{"id":"e2","kind":"in_context_of","source":{"node_id":"B"},"target":{"node_id":"Z"}}],"nodes":[{"id":"A","kind":"goal","revision":-2,"sources":[{"document_revision":""}],"uncertain_value":{"credal_set":[{"lower":"0","upper":"1"}],"interval":{"upper":"1","lower":"\u0031/3"}}},{"id":"B","kind":"solution","sources":[{"system":"s","document_id":"d"},{"document_revision":"r\u00e9"}]}]})"),
         true},
        {"source system a number",
         import_of(graph_with(R"({"id":"A","kind":"goal","sources":[{"system":1}]})")), false},
        {"text after the body", import_of(graph_with(kNode)) + " x", false},
        {"NUL after the body", import_of(graph_with(kNode)) + std::string(1, '\0'), false},
        {"invalid UTF-8",
         import_of(graph_with("{\"id\":\"A\",\"kind\":\"goal\",\"statement\":\"\xff\"}")), false},
        {"lone surrogate",
         import_of(graph_with(R"({"id":"A","kind":"goal","statement":"\ud800"})")), false},
        {"control character",
         import_of(graph_with("{\"id\":\"A\",\"kind\":\"goal\",\"statement\":\"\t\"}")), false},
        {"body a list", "[" + import_of(graph_with(kNode)) + "]", false},
        {"empty body", "", false},
    };
    // agrees returns whether the direct route answered, and that must match taken.
    for (const Case& c : cases)
        EXPECT_EQ(agrees(c.body), c.taken) << c.name;
}

TEST(DirectImport, AgreesOrGivesUpOnEverySmallCorruption) {
    // A valid body that uses escapes, a dated source, an interval, a target revision and nested
    // extra members with negative numbers.
    const std::string body = import_of(
        R"({"schema_version":"0.5","nodes":[{"id":"G1","kind":"goal","revision":12,"statement":"a\"\u00e9","sources":[{"system":"s","document_id":"d","document_revision":"r1"}],"uncertain_value":{"interval":{"lower":"1/2","upper":"1"}}}],"edges":[{"id":"e1","kind":"supported_by","source":{"node_id":"G1"},"target":{"node_id":"S1","revision":3}}],"x":[true,null,{"b":1,"a":-2}]})");
    // The unchanged body must be taken, otherwise the loop below would only ever test refusals.
    ASSERT_TRUE(agrees(body));
    // Each byte is deleted once and replaced by each listed character. Results are ignored, since
    // most changes are refused, but any body the direct route takes must be accepted and matched
    // by the parsed route.
    for (std::size_t i = 0; i < body.size(); ++i) {
        std::string cut = body;
        cut.erase(i, 1);
        agrees(cut);
        for (char c : std::string_view("\"\\{}[],:0a -.e/u\x01")) {
            std::string changed = body;
            changed[i] = c;
            agrees(changed);
        }
    }
}

// Bodies the parser reads keep a repeated name's last value, as the record written from them
// does: the facts gathered from the body equal those gathered from the record's graph.
TEST(DirectImport, ParsedRouteFactsAreThoseOfTheWrittenRecord) {
    // Repeats every fact reader must resolve by last value. The second edges list replaces the
    // first. Node A ends with kind strategy, a 2.5 revision that gives none, a dated second source
    // and an interval with no lower bound. Node C's id ends as a text, and the id-less node and
    // the text item give no entry.
    const std::string graph =
        R"({"edges":[{"id":"x","id":"e1","kind":"supported_by","kind":7,"source":{"node_id":"A"},
          "target":{"node_id":"A","revision":2,"node_id":"B","revision":"3"}},
          {"id":"e2","kind":"in_context_of","source":{"node_id":"B"},"source":4,"target":{}},3],
         "nodes":[{"id":"A","kind":"goal","kind":"strategy","revision":1,"revision":2.5,
          "sources":[{"document_revision":"r1","document_revision":""},{"document_revision":"r2"}],
          "uncertain_value":{"interval":{"lower":"1/2"},"interval":{"upper":"1"}}},
          {"id":"B","kind":"solution","revision":18446744073709551615,"sources":{"x":1},
          "uncertain_value":{"interval":{"lower":"1/4","lower":"1/3"}}},
          {"id":7,"id":"C","kind":"context","sources":[{"document_revision":"r","document_revision":""}]},
          {"kind":"goal"},"text"],"edges":[{"id":"e9","kind":"supported_by",
          "source":{"node_id":"C"},"target":{"node_id":"A","revision":5}}]})";
    const auto gathered = [](const std::string& text, std::string& record) {
        auto parsed = parse_json_body(text, kAnyDepth);
        EXPECT_TRUE(parsed.ok()) << text;
        OutlineFacts facts;
        if (parsed)
            append_canonical_graph(parsed->root, record, "0.5", &facts);
        return facts_of(facts);
    };
    std::string record, again;
    // Facts are gathered once from the body and again from the canonical record written from it.
    // Equal lines show that reading last values matches what the record keeps.
    const auto from_body = gathered(graph, record);
    EXPECT_EQ(from_body, gathered(record, again));
    EXPECT_EQ(from_body.size(), 4u) << "three nodes with a text id, one edge object";
}

TEST(OutlineFactsPool, GivesBackEveryTextAcrossItsBlocks) {
    OutlineFacts facts;
    std::vector<std::pair<std::string, FactText>> kept;
    // 30000 texts fill several 256 KiB blocks, and every seventh text is empty.
    for (std::size_t i = 0; i < 30000; ++i) {
        // Mostly short texts, now and then an empty one or one longer than a block.
        std::string text = i % 7 == 0 ? "" : "text-" + std::to_string(i);
        // At i of 4500, 13500 and 22500 the text is 307200 bytes, more than a 262144-byte block,
        // so it takes a block of its own.
        if (i % 9000 == 4500)
            text = std::string(300 * 1024, static_cast<char>('a' + i % 26));
        FactText at;
        ASSERT_TRUE(facts.keep(text, at));
        kept.emplace_back(std::move(text), at);
    }
    for (const auto& [text, at] : kept)
        ASSERT_EQ(facts.text(at), text);
    FactText first, again;
    // A kind kept twice must get the same place the second time.
    ASSERT_TRUE(facts.keep_kind("goal", first) && facts.keep_kind("goal", again));
    EXPECT_EQ(first.at, again.at);
    EXPECT_FALSE(facts.overflowed);
}
