// The argument drawing: well-formed SVG whatever the statements hold, every node drawn where the
// layout puts it, gaps marked.
#include "analysis/analysis.hpp"
#include "analysis/svg_text.hpp"
#include "analysis/test/support.hpp"

#include <gtest/gtest.h>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;

size_t count_of(const std::string& text, const std::string& needle) {
    size_t count = 0;
    // Searching again one character past each hit counts overlapping occurrences: "aa" in "aaa"
    // gives 2.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

TEST(ArgumentDrawing, DrawsEveryNodeAndEdgeOfTheOpenPilotArgument) {
    const std::string svg = draw_argument_svg(records(fixture("openpilot-aeb-asil-d.json")));
    EXPECT_EQ(xml_error(svg), "");
    EXPECT_EQ(count_of(svg, "class=\"gsn-node\""), 14u);
    EXPECT_EQ(count_of(svg, "marker-end=\"url(#supported-by)\""), 11u);
    EXPECT_EQ(count_of(svg, "marker-end=\"url(#in-context-of)\""), 2u);
    EXPECT_NE(svg.find("data-node-id=\"Sn-DECEL-LIMIT\""), std::string::npos);
    // Five solutions make the widest row (1500): the root claim and its context, the next card
    // of its row, are centred above them.
    EXPECT_NE(svg.find("<rect x=\"545\" y=\"60\""), std::string::npos);
    // Checks the root's context card with its full size and corner radius, not only its position.
    EXPECT_NE(svg.find("<rect x=\"855\" y=\"60\" width=\"260\" height=\"150\" rx=\"22\""),
              std::string::npos);
    EXPECT_NE(svg.find("[49/50, 1]"), std::string::npos);
    // The scan finds no gap in this fixture, so no card is marked.
    EXPECT_EQ(count_of(svg, ">GAP<"), 0u);
}

TEST(ArgumentDrawing, MarksTheGapsOfTheScan) {
    const std::string svg = draw_argument_svg(records(fixture("pump-review.json")));
    EXPECT_EQ(xml_error(svg), "");
    EXPECT_EQ(count_of(svg, ">GAP<"), 1u);
    const size_t card = svg.find("data-node-id=\"U\"");
    ASSERT_NE(card, std::string::npos);
    // The GAP mark must fall inside U's own group, before the first </g> after the card begins.
    EXPECT_LT(svg.find(">GAP<", card), svg.find("</g>", card));
}

TEST(ArgumentDrawing, HostileTextStaysCharacterData) {
    // The id holds all five XML-special characters and graph_id tries to close the title element;
    // no raw markup from either may reach the output.
    json graph = graph_of({{"G<1>&\"'", "goal"}, {"Sn", "solution"}}, {{"G<1>&\"'", "Sn"}});
    graph["graph_id"] = "</title><script>alert(1)</script>";
    graph["nodes"][1]["uncertain_value"] = {{"interval", {{"lower", "<1/2>"}, {"upper", "&"}}},
                                            {"proof_status", "<x>"}};
    // Bytes no JSON text can carry, put straight into the records.
    graph::GsnGraph held = records(graph);
    (*held.nodes)[0].statement = std::string("Bad bytes \xff\xfe, control \x01\x02, ") +
                                 "surrogate \xed\xa0\x80, overlong \xc0\xaf <tag> & \"quotes\"";
    // An empty xml_error means these bytes reached the SVG only in a form expat accepts.
    const std::string svg = draw_argument_svg(held);
    EXPECT_EQ(xml_error(svg), "");
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("<tag>"), std::string::npos);
    EXPECT_NE(svg.find("G&lt;1&gt;&amp;&quot;&apos;"), std::string::npos);
}

// Width counts characters and lines caps the output: words join while they fit, a longer word is
// cut into width-sized pieces, and leftover text puts an ellipsis on the last line, e.g. "one two
// three four" at width 4 and 2 lines gives "one" and "two…".
TEST(SvgText, WrapsOnWordsCutsLongWordsAndMarksTruncation) {
    const struct {
        const char32_t* text;
        size_t width, lines;
        std::vector<std::u32string> expected;
    } cases[] = {
        {U"alpha beta gamma", 11, 3, {U"alpha beta", U"gamma"}},
        {U"  spaced   out  ", 20, 3, {U"spaced out"}},
        {U"abcdefghij", 4, 5, {U"abcd", U"efgh", U"ij"}},
        {U"one two three four", 4, 2, {U"one", U"two…"}},
        {U"çağrı ölçüm", 5, 2, {U"çağrı", U"ölçüm"}},
        {U"", 10, 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrap_words(c.text, c.width, c.lines), c.expected);
}

} // namespace
} // namespace talvek::analysis::test
