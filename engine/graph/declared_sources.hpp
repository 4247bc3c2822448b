// The source documents a graph declares through its elements' source references.
#pragma once

#include "common/json_body.hpp"
#include "graph/gsn_graph.hpp"

#include <string>
#include <vector>

namespace talvek::graph {

struct DeclaredSource {
    std::string source_id; // stable: the same system and document always get the same id
    std::string system;
    std::string document_id;
};

// Distinct (system, document_id) pairs of node and edge source references, in order of first
// appearance. References without both texts are skipped.
std::vector<DeclaredSource> declared_sources(const GsnGraph& graph);
// The same from a parsed graph, read as its records would be.
std::vector<DeclaredSource> declared_sources(simdjson::dom::element graph);

} // namespace talvek::graph
