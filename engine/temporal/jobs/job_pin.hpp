// What a temporal job is pinned to in its snapshot's argument, and whether that still holds:
// the solution node's content digest, the goals that rest on it, and the job's freshness
// against the project's current snapshot.
#pragma once

#include "graph/graph_validation.hpp"
#include "graph/gsn_graph.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace talvek::temporal {

struct PinnedSolution {
    std::string node_digest;
    std::vector<std::string> consumers; // goal ids, in graph order
};

// The solution `node_id` at `revision` in `graph` (a node without a revision counts as 1), or
// the problem, placed at body.solution.
std::variant<PinnedSolution, graph::Issue>
pin_solution(const graph::GsnGraph& graph, const std::string& node_id, std::int64_t revision);

// Goals from which `node_id` is reached over supported_by edges.
std::vector<std::string> consumer_goals(const graph::GsnGraph& graph, const std::string& node_id);

struct Freshness {
    std::string freshness; // current, stale or unchecked
    std::vector<std::string> reasons;
};

// A job pinned to `pinned_snapshot` and `pinned_digest` of its node, against the project's
// current snapshot and the digests of the pinned nodes in it (absent: the node is gone).
Freshness freshness_of(const std::string& pinned_snapshot, const std::string& node_id,
                       const std::string& pinned_digest, const std::string& current_snapshot,
                       const std::map<std::string, std::string>& current_digests);

} // namespace talvek::temporal
