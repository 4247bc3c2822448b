/*
 * Computes SHA-256 digests of single nodes' canonical JSON from three forms of a graph. The forms
 * are an nlohmann::json graph, GsnGraph records written out again through append_canonical_node,
 * and canonical text cut at precomputed node spans. In every form, a later node with the same id
 * replaces the digest of an earlier one.
 */
#include "signoff/node_content.hpp"

#include "common/canonical_json.hpp"
#include "common/digest.hpp"
#include "graph/graph_canonical.hpp"

namespace talvek::signoff {

std::string node_content_digest(const nlohmann::json& graph, const std::string& node_id) {
    const auto nodes = graph.find("nodes");
    if (nodes == graph.end() || !nodes->is_array())
        return {};
    // A repeated id means its last node, as validation and the analyses read it.
    std::string digest;
    for (const auto& node : *nodes) {
        const auto id = node.find("id");
        if (node.is_object() && id != node.end() && *id == node_id)
            digest = json_digest(node);
    }
    return digest;
}

std::map<std::string, std::string> node_content_digests(const graph::GsnGraph& graph,
                                                        const std::set<std::string>& wanted) {
    std::map<std::string, std::string> out;
    // An empty wanted set returns at once, without walking the node list.
    if (wanted.empty())
        return out;
    // One buffer is reused and cleared for every node, so writing each node does not start from a
    // new string.
    std::string text;
    for (const graph::GsnNode& node : graph.node_list()) {
        if (!node.id || !wanted.count(*node.id))
            continue;
        text.clear();
        graph::append_canonical_node(node, text);
        out[*node.id] = sha256_hex(text);
    }
    return out;
}

std::map<std::string, std::string> node_content_digests(std::string_view text,
                                                        const std::vector<graph::NodeSpan>& nodes,
                                                        const std::set<std::string>& wanted) {
    std::map<std::string, std::string> out;
    for (const graph::NodeSpan& node : nodes)
        if (wanted.count(node.id))
            out[node.id] = sha256_hex(text.substr(node.begin, node.end - node.begin));
    return out;
}

} // namespace talvek::signoff
