// The source documents a graph declares through its elements' source references.
#pragma once

#include "common/json_body.hpp"
#include "graph/gsn_graph.hpp"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace talvek::graph {

struct DeclaredSource {
    std::string source_id; // stable: the same system and document always get the same id
    std::string system;
    std::string document_id;
};

// Distinct sources in order of first appearance; the same pair twice is kept once.
class DeclaredSourceList {
  public:
    void add(std::string_view system, std::string_view document_id);
    // Appends the sources of `later` not listed yet, in their order.
    void append(DeclaredSourceList&& later);
    std::vector<DeclaredSource> take() { return std::move(out_); }

  private:
    std::vector<DeclaredSource> out_;
    std::unordered_set<std::string> seen_;
};

// Distinct (system, document_id) pairs of node and edge source references, in order of first
// appearance. References without both texts are skipped.
std::vector<DeclaredSource> declared_sources(const GsnGraph& graph);
// The same from a parsed graph, read as its records would be.
std::vector<DeclaredSource> declared_sources(simdjson::dom::element graph);

} // namespace talvek::graph
