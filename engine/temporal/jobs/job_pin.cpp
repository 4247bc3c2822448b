/*
 * Decides whether a solution node can be pinned, which goals rest on it, and how fresh a pinned
 * job is. consumer_goals depends on order_supports having sorted the links by target first, since
 * it looks them up by binary search.
 */
#include "temporal/jobs/job_pin.hpp"

#include <algorithm>
#include <unordered_set>

namespace talvek::temporal {

using nlohmann::json;

std::optional<graph::Issue> pin_problem(const std::string& node_id, std::int64_t revision,
                                        const std::string_view* kind, std::int64_t node_revision) {
    // Checks run in order: absent node, wrong kind, then revision, so only the first failure is
    // reported.
    if (kind == nullptr)
        return graph::Issue{"node '" + node_id + "' is not in the pinned snapshot",
                            json::array({"body", "solution", "node_id"})};
    if (*kind != "solution")
        return graph::Issue{"node '" + node_id + "' is not a solution",
                            json::array({"body", "solution", "node_id"})};
    if (node_revision != revision)
        return graph::Issue{"node '" + node_id + "' is not at revision " +
                                std::to_string(revision) + " in the pinned snapshot",
                            json::array({"body", "solution", "revision"})};
    return std::nullopt;
}

namespace {

using Support = ArgumentLinks::Support;

// Sorted by target rather than hashed: one block instead of a node per link.
bool target_before(const Support& a, const Support& b) {
    return a.target < b.target;
}

} // namespace

void order_supports(ArgumentLinks& links) {
    // The sort is not stable, but equal_range only needs links grouped by target.
    std::sort(links.supports.begin(), links.supports.end(), target_before);
}

// Walks upward depth-first from node_id: each popped id yields the sources of every link targeting
// it, and the set keeps cycles from being revisited.
std::vector<std::string> consumer_goals(const ArgumentLinks& links, std::string_view node_id) {
    const std::vector<Support>& by_target = links.supports;
    std::unordered_set<std::string_view> above;
    std::vector<std::string_view> pending{node_id};
    while (!pending.empty()) {
        // The probe's empty source is never compared, since target_before looks only at targets.
        const Support at{pending.back(), {}};
        pending.pop_back();
        const auto [first, last] =
            std::equal_range(by_target.begin(), by_target.end(), at, target_before);
        for (auto it = first; it != last; ++it)
            if (it->source != node_id && above.insert(it->source).second)
                pending.push_back(it->source);
    }
    // A repeated id is taken at its first node.
    std::vector<std::string> goals;
    for (const ArgumentLinks::Node& node : links.nodes)
        if (above.erase(node.id) && node.kind == "goal")
            goals.emplace_back(node.id);
    return goals;
}

Freshness freshness_of(const std::string& pinned_snapshot, const std::string& node_id,
                       const std::string& pinned_digest, const std::string& current_snapshot,
                       const std::map<std::string, std::string>& current_digests) {
    // With no current snapshot nothing is compared; a matching snapshot id is current without
    // looking at digests.
    if (current_snapshot.empty())
        return Freshness{"unchecked", {}};
    if (current_snapshot == pinned_snapshot)
        return Freshness{"current", {}};
    // A superseded snapshot is always stale; a node whose digest is unchanged adds no reason
    // beyond snapshot_superseded.
    Freshness stale{"stale", {"snapshot_superseded"}};
    const auto found = current_digests.find(node_id);
    if (found == current_digests.end())
        stale.reasons.push_back("node_removed");
    else if (found->second != pinned_digest)
        stale.reasons.push_back("node_changed");
    return stale;
}

} // namespace talvek::temporal
