// The digest of one node's content in a snapshot's graph: SHA-256 over the node's canonical
// JSON, the same whether the graph is held as records or as nlohmann::json.
#pragma once

#include "graph/gsn_graph.hpp"
#include "graph/parsed_canonical.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace talvek::signoff {

// Empty when the graph has no node with that id.
std::string node_content_digest(const nlohmann::json& graph, const std::string& node_id);

// Digests of the wanted nodes that the graph holds; absent nodes are left out.
std::map<std::string, std::string> node_content_digests(const graph::GsnGraph& graph,
                                                        const std::set<std::string>& wanted);

// Digests of the wanted nodes among those whose canonical texts `nodes` locates in `text`; a
// repeated id means its last node. Absent nodes are left out.
std::map<std::string, std::string> node_content_digests(std::string_view text,
                                                        const std::vector<graph::NodeSpan>& nodes,
                                                        const std::set<std::string>& wanted);

} // namespace talvek::signoff
