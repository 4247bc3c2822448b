// The canonical text of a graph's records: byte for byte what the graph's JSON gives through
// canonical_json, so digests do not depend on how a graph is held.
#pragma once

#include "graph/gsn_graph.hpp"

#include <string>

namespace talvek::graph {

void append_canonical_graph(const GsnGraph& graph, std::string& out);
// One node's canonical text (what a node's content digest covers).
void append_canonical_node(const GsnNode& node, std::string& out);
std::string canonical_graph(const GsnGraph& graph);

} // namespace talvek::graph
