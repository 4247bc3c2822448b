// One pass over a stored snapshot record picking what an outline keeps of each node and edge,
// with each node's own text span, before ids are resolved to positions.
#pragma once

#include "analysis/argument_outline.hpp"
#include "graph/gsn_graph.hpp"

#include <optional>
#include <string>
#include <vector>

namespace talvek::analysis {

struct DraftNode {
    std::optional<std::string> id;
    std::optional<std::string> kind;
    std::optional<graph::Integer> revision;
    bool dated = false; // a source names a non-empty document revision
    std::optional<std::string> lower_bound;
    TextSpan text;
};

struct DraftEdge {
    std::optional<std::string> id;
    std::optional<std::string> kind;
    std::optional<std::string> source;
    std::optional<std::string> target;
    std::optional<graph::Integer> target_revision;
};

struct OutlineDraft {
    std::vector<DraftNode> nodes; // objects only, in text order
    std::vector<DraftEdge> edges;
};

// Members of unexpected types are left out, as the analyses' records leave them out. Fails when
// the record is not JSON with an object under "graph".
Result<OutlineDraft> walk_record(const std::string& record);

} // namespace talvek::analysis
