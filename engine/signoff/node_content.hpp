// The digest of one node's content in a snapshot's graph: SHA-256 over the node's canonical
// JSON, the same whether the graph was read as a compact document or as nlohmann::json.
#pragma once

#include "common/json_document.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace talvek::signoff {

// Empty when the graph has no node with that id.
std::string node_content_digest(const nlohmann::json& graph, const std::string& node_id);

// Digests of the wanted nodes that the graph holds; absent nodes are left out.
std::map<std::string, std::string> node_content_digests(const JsonValue& graph,
                                                        const std::set<std::string>& wanted);

} // namespace talvek::signoff
