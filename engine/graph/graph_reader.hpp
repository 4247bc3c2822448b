// Reading a parsed graph into typed records.
#pragma once

#include "common/json_body.hpp"
#include "graph/gsn_graph.hpp"

#include <string_view>

namespace talvek::graph {

// Accepts any JSON value. Members of known names and types fill the records; any other member
// (an unknown name, or a known one of another type) is kept as extra canonical text, so nothing
// of an object is lost. Items of `nodes`, `edges`, `sources` and `credal_set` that are not
// objects are dropped: a validated graph has none.
GsnGraph read_graph(simdjson::dom::element graph);

// Records for the analyses, read from a stored snapshot: only what they look at (ids, kinds,
// revisions, edge ends, source document revisions, evidence intervals). Other texts and unknown
// members are left out, so these records have no canonical text of their own.
GsnGraph read_graph_for_analysis(simdjson::dom::element graph);

// Nesting the engine itself wrote (every stored graph was validated at kMaxJsonDepth).
inline constexpr std::size_t kAnyDepth = 1024;

// The graph of a JSON text. Fails with the parser's error when the text is not JSON.
Result<GsnGraph> read_graph_text(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

} // namespace talvek::graph
