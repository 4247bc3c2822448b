// Canonical text written straight from a parsed graph: an import writes its snapshot record
// without building the graph's records first, which would cost more time and memory than the
// record itself. Byte for byte what canonical_json gives for the same JSON.
#pragma once

#include "common/json_body.hpp"
#include "graph/outline_facts.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace talvek::graph {

// Where one node's canonical text sits in the output (what its content digest covers).
struct NodeSpan {
    std::string id; // nodes without a text id get no span
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Appends the canonical text of any parsed value to `out`. A name given twice keeps its last
// value, as when parsing into a map.
void append_canonical_value(simdjson::dom::element value, std::string& out);

// Appends the canonical text of a graph object, writing `default_schema_version` when the graph
// has no schema version or an empty one. Returns where each node of its node list sits in `out`,
// in list order. With `facts`, also gathers there what the graph's outline keeps.
std::vector<NodeSpan> append_canonical_graph(simdjson::dom::element graph, std::string& out,
                                             std::string_view default_schema_version,
                                             OutlineFacts* facts = nullptr);

} // namespace talvek::graph
