#include "temporal/jobs/job_pin.hpp"

#include "signoff/node_content.hpp"

#include <set>
#include <unordered_map>

namespace talvek::temporal {
namespace {

using nlohmann::json;

const graph::GsnNode* last_node_with_id(const graph::GsnGraph& graph, const std::string& id) {
    // A repeated id means its last node, as validation and the analyses read it.
    const graph::GsnNode* found = nullptr;
    for (const graph::GsnNode& node : graph.node_list())
        if (node.id && *node.id == id)
            found = &node;
    return found;
}

std::int64_t revision_of(const graph::GsnNode& node) {
    if (!node.revision || node.revision->is_unsigned_above_signed)
        return node.revision ? -1 : 1;
    return node.revision->value;
}

} // namespace

std::variant<PinnedSolution, graph::Issue>
pin_solution(const graph::GsnGraph& graph, const std::string& node_id, std::int64_t revision) {
    const graph::GsnNode* node = last_node_with_id(graph, node_id);
    if (node == nullptr)
        return graph::Issue{"node '" + node_id + "' is not in the pinned snapshot",
                            json::array({"body", "solution", "node_id"})};
    if (node->kind.value_or("") != "solution")
        return graph::Issue{"node '" + node_id + "' is not a solution",
                            json::array({"body", "solution", "node_id"})};
    if (revision_of(*node) != revision)
        return graph::Issue{"node '" + node_id + "' is not at revision " +
                                std::to_string(revision) + " in the pinned snapshot",
                            json::array({"body", "solution", "revision"})};
    PinnedSolution pinned;
    pinned.node_digest = signoff::node_content_digests(graph, {node_id}).at(node_id);
    pinned.consumers = consumer_goals(graph, node_id);
    return pinned;
}

std::vector<std::string> consumer_goals(const graph::GsnGraph& graph, const std::string& node_id) {
    std::unordered_multimap<std::string, std::string> parents; // target -> source
    for (const graph::GsnEdge& edge : graph.edge_list()) {
        if (edge.kind.value_or("") != "supported_by" || !edge.source || !edge.target ||
            !edge.source->node_id || !edge.target->node_id)
            continue;
        parents.emplace(*edge.target->node_id, *edge.source->node_id);
    }
    std::set<std::string> above;
    std::vector<std::string> pending{node_id};
    while (!pending.empty()) {
        const std::string at = std::move(pending.back());
        pending.pop_back();
        const auto [first, last] = parents.equal_range(at);
        for (auto it = first; it != last; ++it)
            if (it->second != node_id && above.insert(it->second).second)
                pending.push_back(it->second);
    }
    std::vector<std::string> goals;
    for (const graph::GsnNode& node : graph.node_list())
        if (node.id && above.erase(*node.id) && node.kind.value_or("") == "goal")
            goals.push_back(*node.id);
    return goals;
}

Freshness freshness_of(const std::string& pinned_snapshot, const std::string& node_id,
                       const std::string& pinned_digest, const std::string& current_snapshot,
                       const std::map<std::string, std::string>& current_digests) {
    if (current_snapshot.empty())
        return Freshness{"unchecked", {}};
    if (current_snapshot == pinned_snapshot)
        return Freshness{"current", {}};
    Freshness stale{"stale", {"snapshot_superseded"}};
    const auto found = current_digests.find(node_id);
    if (found == current_digests.end())
        stale.reasons.push_back("node_removed");
    else if (found->second != pinned_digest)
        stale.reasons.push_back("node_changed");
    return stale;
}

} // namespace talvek::temporal
