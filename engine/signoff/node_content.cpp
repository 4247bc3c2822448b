#include "signoff/node_content.hpp"

#include "common/canonical_json.hpp"
#include "common/digest.hpp"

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

std::map<std::string, std::string> node_content_digests(const JsonValue& graph,
                                                        const std::set<std::string>& wanted) {
    std::map<std::string, std::string> out;
    const auto nodes = graph.find("nodes");
    if (wanted.empty() || !nodes || !nodes->is_array())
        return out;
    std::string text;
    for (const JsonValue node : *nodes) {
        const auto id = node.is_object() ? node.find("id") : std::nullopt;
        if (!id || !id->is_string() || !wanted.count(std::string(id->text())))
            continue;
        text.clear();
        append_canonical_json(node, text);
        out[std::string(id->text())] = sha256_hex(text);
    }
    return out;
}

} // namespace talvek::signoff
