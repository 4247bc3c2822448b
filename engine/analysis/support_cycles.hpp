// Cycles of the supported_by relation: a claim that ends up supporting itself proves nothing.
#pragma once

#include "analysis/graph_index.hpp"

#include <vector>

namespace talvek::analysis {

// Strongly connected components of the supported_by edges, for every node (component ids are
// dense, from 0). Iterative, so deep arguments cannot exhaust the stack.
std::vector<int> support_components(const GraphIndex& index);

// Components that hold a cycle (two or more nodes, or one node supporting itself), each as its
// node positions in graph order; components ordered by their first node.
std::vector<std::vector<int>> support_cycles(const GraphIndex& index);

} // namespace talvek::analysis
