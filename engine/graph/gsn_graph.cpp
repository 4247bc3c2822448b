/*
 * Gives node_list and edge_list one shared list that is never filled, returned when a graph has no
 * such list.
 */
#include "graph/gsn_graph.hpp"

namespace talvek::graph {

const std::vector<GsnNode>& GsnGraph::empty_nodes() {
    static const std::vector<GsnNode> none;
    return none;
}

const std::vector<GsnEdge>& GsnGraph::empty_edges() {
    static const std::vector<GsnEdge> none;
    return none;
}

} // namespace talvek::graph
