// Card placement against the golden layout file the studio's layout is tested with too, no card
// over another on every shared argument, and graphs the rules alone would not finish.
#include "analysis/graph_index.hpp"
#include "analysis/layout.hpp"
#include "analysis/test/generated_graph.hpp"
#include "analysis/test/support.hpp"

#include <gtest/gtest.h>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;

// Exact comparison of doubles: golden positions must match bit for bit, with no tolerance.
struct Placed {
    double x, y;
    bool operator==(const Placed& other) const { return x == other.x && y == other.y; }
};

// Lets gtest print a position in failure messages as (x, y).
std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

struct Laid {
    // Keyed by node id, so comparison ignores node order; a repeated id keeps only the last
    // position written.
    std::map<std::string, Placed> positions;
    std::vector<std::string> roots;
};

// Layout positions are indexed by the graph index's node number, so ids[n] and positions[n]
// describe the same node and roots are turned back into ids the same way.
Laid lay_out(const json& graph) {
    const graph::GsnGraph held = records(graph);
    const GraphIndex index = index_graph(held);
    const ArgumentLayout layout = compute_layout(index);
    Laid out;
    for (int node = 0; node < index.size(); ++node)
        out.positions[std::string(index.ids[static_cast<size_t>(node)])] = {
            layout.positions[static_cast<size_t>(node)].x,
            layout.positions[static_cast<size_t>(node)].y};
    for (int root : layout.roots)
        out.roots.emplace_back(index.ids[static_cast<size_t>(root)]);
    return out;
}

const json& golden() {
    // A function-local static loads the file once per test process and shares it among all tests
    // here.
    static const json file = shared_fixture("layout/golden.json");
    return file;
}

json case_graph(const json& entry) {
    // A case carries its graph inline under graph, or names a shared fixture file under
    // graph_file.
    return entry.contains("graph") ? entry["graph"]
                                   : shared_fixture(entry["graph_file"].get<std::string>());
}

TEST(ArgumentLayout, UsesTheGeometryOfTheGoldenFile) {
    using namespace layout_metrics;
    const json& metrics = golden()["metrics"];
    EXPECT_EQ(metrics["card_width"], card_width);
    EXPECT_EQ(metrics["horizontal_gap"], horizontal_gap);
    EXPECT_EQ(metrics["column_pitch"], column_pitch);
    EXPECT_EQ(metrics["left_margin"], left_margin);
    EXPECT_EQ(metrics["row_pitch"], row_pitch);
    EXPECT_EQ(metrics["top_margin"], top_margin);
    EXPECT_EQ(metrics["orphan_side_x_past_width"], orphan_side_x_past_width);
}

TEST(ArgumentLayout, PlacesEveryGoldenCaseAsTheStudioDoes) {
    // Guards against a golden file that lost its cases, which would let the loop below pass with
    // nothing checked.
    ASSERT_GE(golden()["cases"].size(), 20u);
    for (const json& entry : golden()["cases"]) {
        const std::string name = entry["name"].get<std::string>();
        const Laid got = lay_out(case_graph(entry));
        std::map<std::string, Placed> expected;
        for (const auto& [id, at] : entry["positions"].items())
            expected[id] = {at[0].get<double>(), at[1].get<double>()};
        // Streaming the case name identifies which of the many cases checked in this one test
        // failed.
        EXPECT_EQ(got.positions, expected) << name;
        EXPECT_EQ(got.roots, entry["roots"].get<std::vector<std::string>>()) << name;
    }
}

TEST(ArgumentLayout, NoDrawnCardCoversAnotherOnAnySharedArgument) {
    using namespace layout_metrics;
    for (const json& entry : golden()["cases"]) {
        const Laid got = lay_out(case_graph(entry));
        // Copied into a vector so every pair of cards can be visited once by index, i before j.
        const std::vector<std::pair<std::string, Placed>> cards(got.positions.begin(),
                                                                got.positions.end());
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j) {
                const Placed& a = cards[i].second;
                const Placed& b = cards[j].second;
                // Strict inequalities mean cards that only touch do not overlap: with a.x = 0 and
                // b.x = card_width, b.x < a.x + card_width is false.
                const bool overlap = a.x < b.x + card_width && b.x < a.x + card_width &&
                                     a.y < b.y + card_height && b.y < a.y + card_height;
                EXPECT_FALSE(overlap)
                    << entry["name"] << ": " << cards[i].first << " and " << cards[j].first;
            }
    }
}

TEST(ArgumentLayout, SideNodesOfAnUnplacedOwnerStackInTheirOwnColumn) {
    // Ten contexts with no owner: one column right of the widest row, one per row band.
    std::vector<std::pair<std::string, std::string>> nodes{{"G", "goal"}};
    for (int i = 0; i < 10; ++i)
        nodes.emplace_back("C" + std::to_string(i), "context");
    const Laid got = lay_out(graph_of(nodes, {}));
    // The expected y steps 248 per row from 60, so C3 sits at 60 + 744 = 804, and all ten contexts
    // share one x.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(got.positions.at("C" + std::to_string(i)), (Placed{260 + 140, 60 + 248.0 * i}));
}

TEST(ArgumentLayout, DeepChainsNeedNoDeepRecursion) {
    // The chain has 100000 goal levels, so layout must not recurse once per level; G-99999 lands
    // on row 99999 and Sn-end one row below it.
    const auto at = lay_out(goal_chain(100000)).positions;
    EXPECT_EQ(at.at("G-99999").y, 248.0 * 99999 + 60);
    EXPECT_EQ(at.at("Sn-end").y, 248.0 * 100000 + 60);
}

} // namespace
} // namespace talvek::analysis::test
