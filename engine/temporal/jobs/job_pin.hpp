// What a temporal job is pinned to in its snapshot's argument, and whether that still holds:
// the solution node's content digest, the goals that rest on it, and the job's freshness
// against the project's current snapshot.
#pragma once

#include "graph/graph_validation.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::temporal {

struct PinnedSolution {
    std::string node_digest;
    std::vector<std::string> consumers; // goal ids, in graph order
};

// The nodes and supported_by links of an argument as views into its text, which must outlive
// them: all that pinning reads besides the pinned node's own text.
struct ArgumentLinks {
    struct Node {
        std::string_view id;
        std::string_view kind; // empty when it has none
    };
    struct Support {
        std::string_view target;
        std::string_view source;
    };
    std::vector<Node> nodes;       // with a text id, in order
    std::vector<Support> supports; // supported_by links, ordered by order_supports
};

// Orders the links by target, as consumer_goals looks them up.
void order_supports(ArgumentLinks& links);

// Why the solution `node_id` at `revision` cannot be pinned to the node found for it (none: null
// `kind`; a node without a revision counts as 1), placed at body.solution; nothing when it can.
std::optional<graph::Issue> pin_problem(const std::string& node_id, std::int64_t revision,
                                        const std::string_view* kind, std::int64_t node_revision);

// Goals from which `node_id` is reached over supported_by links, in graph order.
std::vector<std::string> consumer_goals(const ArgumentLinks& links, std::string_view node_id);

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
