// One pass over a stored snapshot record picking what an outline keeps of each node and edge,
// before ids are resolved to positions.
#pragma once

#include "analysis/argument_outline.hpp"
#include "graph/gsn_graph.hpp"
#include "graph/parsed_canonical.hpp"

#include <memory>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::analysis {

struct DraftNode {
    std::optional<std::string_view> id;
    std::optional<std::string_view> kind;
    std::optional<graph::Integer> revision;
    bool dated = false; // a source names a non-empty document revision
    std::optional<std::string_view> lower_bound;
    TextSpan text;
};

struct DraftEdge {
    std::optional<std::string_view> id;
    std::optional<std::string_view> kind;
    std::optional<std::string_view> source;
    std::optional<std::string_view> target;
    std::optional<graph::Integer> target_revision;
};

// The texts view into the parser's strings, so the parser goes with them.
struct OutlineDraft {
    std::unique_ptr<simdjson::dom::parser> parser;
    std::vector<DraftNode> nodes; // objects only, in text order
    std::vector<DraftEdge> edges;
};

// `spans` are where the record's nodes with a text id lie in it, in order, as writing the record
// found them. Members of unexpected types are left out, as the analyses' records leave them out.
// Fails when the record is not JSON with an object under "graph" or the spans do not fit it.
Result<OutlineDraft> walk_record(const std::string& record,
                                 const std::vector<graph::NodeSpan>& spans);

} // namespace talvek::analysis
