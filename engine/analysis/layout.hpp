// Positions of an argument's cards, by the studio canvas's layered layout: supported elements
// above their support, rows centred on the widest one, context-like nodes beside their owner.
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
    std::vector<int> roots;              // root claims, in graph order
    double width = 0;                    // widest row, margins excluded
};

namespace layout_metrics {
inline constexpr double card_width = 260;
inline constexpr double column_pitch = 310;
inline constexpr double left_margin = 80;
inline constexpr double row_pitch = 248;
inline constexpr double top_margin = 60;
inline constexpr double side_offset = 320;
} // namespace layout_metrics

// Cycles of supported_by are cut at the edges that close them (back edges of the depth-first
// walk from the roots), so every node gets a finite depth; acyclic parts are unaffected.
ArgumentLayout compute_layout(const GraphIndex& index);

} // namespace talvek::analysis
