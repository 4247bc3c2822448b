// Outline facts read from a parsed graph, for bodies the direct reading leaves to the parser.
// A name given twice counts with its last value, as the stored record keeps it.
#pragma once

#include "common/json_body.hpp"
#include "graph/outline_facts.hpp"

namespace talvek::graph {

// The facts of one node of the node list (an object with a text id).
void add_node_facts(simdjson::dom::element node, OutlineFacts& facts);

// The facts of each object of an edge list; other values have none.
void add_edge_facts(simdjson::dom::element edges, OutlineFacts& facts);

} // namespace talvek::graph
