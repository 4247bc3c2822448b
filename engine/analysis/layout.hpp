// Positions of an argument's cards, by the studio canvas's layered layout: supported elements
// above their support, rows centred on the widest one, context-like nodes in their owner's row
// right after it, so no card covers another.
#pragma once

#include "analysis/graph_index.hpp"

#include <vector>

namespace talvek::analysis {

struct CardPosition {
    double x = 0; // top-left corner, canvas units
    double y = 0;
};

struct ArgumentLayout {
    std::vector<CardPosition> positions; // per node position of the index
    std::vector<int> depths;             // tree depth per node (side nodes 0)
    std::vector<int> orphans;            // side nodes with no placed owner, in graph order
    std::vector<int> roots;              // root claims, in graph order
    double width = 0;                    // widest row (side cards count), margins excluded
};

namespace layout_metrics {
inline constexpr double card_width = 260;
inline constexpr double horizontal_gap = 50;
inline constexpr double column_pitch = card_width + horizontal_gap;
inline constexpr double left_margin = 80;
inline constexpr double row_pitch = 248;
inline constexpr double top_margin = 60;
inline constexpr double orphan_side_x_past_width = 140; // column of side nodes without an owner
inline constexpr double card_height = 150;              // as the audit drawing draws every card
} // namespace layout_metrics

// Cycles of supported_by are cut at the edges that close them (back edges of the depth-first
// walk from the roots), so every node gets a finite depth; acyclic parts are unaffected.
ArgumentLayout compute_layout(const GraphIndex& index);

} // namespace talvek::analysis
