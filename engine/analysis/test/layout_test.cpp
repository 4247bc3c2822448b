// Card placement: the canvas's layered layout rules, including graphs the rules alone would not
// finish (support cycles).
#include "analysis/graph_index.hpp"
#include "analysis/layout.hpp"
#include "analysis/test/generated_graph.hpp"
#include "analysis/test/support.hpp"

#include <gtest/gtest.h>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;

struct Placed {
    double x, y;
    bool operator==(const Placed& other) const { return x == other.x && y == other.y; }
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

std::map<std::string, Placed>
placements(const json& graph, std::vector<std::string>* roots = nullptr, double* width = nullptr) {
    const GraphIndex index = index_graph(graph);
    const ArgumentLayout layout = compute_layout(index);
    std::map<std::string, Placed> out;
    for (int node = 0; node < index.size(); ++node)
        out[std::string(index.ids[static_cast<size_t>(node)])] = {
            layout.positions[static_cast<size_t>(node)].x,
            layout.positions[static_cast<size_t>(node)].y};
    if (roots)
        for (int root : layout.roots)
            roots->emplace_back(index.ids[static_cast<size_t>(root)]);
    if (width)
        *width = layout.width;
    return out;
}

double row_y(int depth) {
    return 248.0 * depth + 60;
}

TEST(ArgumentLayout, PumpReviewMatchesTheCanvas) {
    std::vector<std::string> roots;
    double width = 0;
    const auto at = placements(fixture("pump-review.json"), &roots, &width);
    EXPECT_EQ(roots, (std::vector<std::string>{"G", "U"}));
    EXPECT_EQ(width, 570);
    const std::map<std::string, Placed> expected = {{"G", {80, 60}},    {"U", {390, 60}},
                                                    {"S", {235, 308}},  {"G1", {80, 556}},
                                                    {"G2", {390, 556}}, {"E", {235, 804}}};
    EXPECT_EQ(at, expected);
}

TEST(ArgumentLayout, DepthIsTheLongestWalkAndOrphansTakeTheirKindsBand) {
    const json graph = graph_of(
        {{"G", "goal"},
         {"S", "strategy"},
         {"G2", "goal"},
         {"Sn", "solution"},
         {"Sn-orphan", "solution"},
         {"S-orphan", "strategy"},
         {"G-under-orphan", "goal"}},
        {{"G", "S"}, {"S", "G2"}, {"G2", "Sn"}, {"G", "Sn"}, {"S-orphan", "G-under-orphan"}});
    const auto at = placements(graph);
    EXPECT_EQ(at.at("Sn").y, row_y(3)); // reached at depth 1 and 3: the deeper wins
    EXPECT_EQ(at.at("Sn-orphan").y, row_y(3));
    // S-orphan has no parents but is not a goal: walked from the strategy band.
    EXPECT_EQ(at.at("S-orphan").y, row_y(1));
    EXPECT_EQ(at.at("G-under-orphan").y, row_y(2));
}

TEST(ArgumentLayout, WithoutGoalsEveryParentlessNodeIsARoot) {
    std::vector<std::string> roots;
    const auto at =
        placements(graph_of({{"S", "strategy"}, {"Sn", "solution"}}, {{"S", "Sn"}}), &roots);
    EXPECT_EQ(roots, std::vector<std::string>{"S"});
    EXPECT_EQ(at.at("S"), (Placed{80, 60}));
    EXPECT_EQ(at.at("Sn"), (Placed{80, 308}));
}

TEST(ArgumentLayout, ContextNodesSitBesideTheirFirstOwner) {
    json graph = graph_of({{"C-late-owner", "context"},
                           {"G", "goal"},
                           {"C1", "context"},
                           {"C2", "context"},
                           {"A", "assumption"},
                           {"J-alone", "justification"},
                           {"G2", "goal"}},
                          {});
    graph["edges"] =
        json::array({edge("1", "in_context_of", "G", "C1"), edge("2", "in_context_of", "G2", "C1"),
                     edge("3", "in_context_of", "C1", "C2"), edge("4", "in_context_of", "G", "A"),
                     edge("5", "in_context_of", "C2", "C-late-owner")});
    double width = 0;
    const auto at = placements(graph, nullptr, &width);
    EXPECT_EQ(width, 570); // G and G2 are the only cards in rows
    EXPECT_EQ(at.at("C1"), (Placed{80 + 320, 60}));
    EXPECT_EQ(at.at("C2"), (Placed{80 + 640, 60})); // owner C1 was placed first
    EXPECT_EQ(at.at("A"), (Placed{80 + 320, 60}));  // shares the spot of G's other context
    EXPECT_EQ(at.at("C-late-owner"), (Placed{570 + 140, 60}));
    EXPECT_EQ(at.at("J-alone"), (Placed{570 + 140, 60}));
}

TEST(ArgumentLayout, CyclesGetFiniteDepthsAndLeaveTheRestAlone) {
    // G -> S -> G2 -> G3 -> S (cycle S, G2, G3), G -> Sn.
    const json graph = graph_of(
        {{"G", "goal"},
         {"S", "strategy"},
         {"G2", "goal"},
         {"G3", "goal"},
         {"Sn", "solution"},
         {"Sn-below", "solution"}},
        {{"G", "S"}, {"S", "G2"}, {"G2", "G3"}, {"G3", "S"}, {"G", "Sn"}, {"G3", "Sn-below"}});
    const auto at = placements(graph);
    EXPECT_EQ(at.at("G").y, row_y(0));
    EXPECT_EQ(at.at("Sn").y, row_y(1));
    EXPECT_EQ(at.at("S").y, row_y(1));
    EXPECT_EQ(at.at("G2").y, row_y(2));
    EXPECT_EQ(at.at("G3").y, row_y(3));
    EXPECT_EQ(at.at("Sn-below").y, row_y(4));

    // A pure cycle has no parentless node: its first goal starts the walk.
    const auto ring = placements(graph_of({{"G1", "goal"}, {"G2", "goal"}, {"G3", "goal"}},
                                          {{"G1", "G2"}, {"G2", "G3"}, {"G3", "G1"}}));
    EXPECT_EQ(ring.at("G1").y, row_y(0));
    EXPECT_EQ(ring.at("G3").y, row_y(2));

    // Cycles among context nodes must not stall the depth pass for what hangs below them.
    const auto sides = placements(
        graph_of({{"C1", "context"}, {"C2", "context"}, {"G", "goal"}, {"Sn", "solution"}},
                 {{"C1", "C2"}, {"C2", "C1"}, {"C1", "G"}, {"G", "Sn"}}));
    EXPECT_EQ(sides.at("G").y, row_y(0));
    EXPECT_EQ(sides.at("Sn").y, row_y(1));
}

TEST(ArgumentLayout, DeepChainsNeedNoDeepRecursion) {
    const auto at = placements(goal_chain(100000));
    EXPECT_EQ(at.at("G-99999").y, row_y(99999));
    EXPECT_EQ(at.at("Sn-end").y, row_y(100000));
}

} // namespace
} // namespace talvek::analysis::test
