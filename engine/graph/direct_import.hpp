// An import body read in one pass straight into the graph's canonical text, checked on the way:
// no parse tree, so a large import needs little more memory than its body and its record.
#pragma once

#include "graph/declared_sources.hpp"
#include "graph/outline_facts.hpp"
#include "graph/parsed_canonical.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::graph {

struct DirectImport {
    std::int64_t expected_revision = 0;
    std::vector<NodeSpan> nodes; // where each node's canonical text sits in the output
    std::vector<DeclaredSource> sources;
    OutlineFacts outline; // its nodes' facts beside `nodes`
};

// Reads {"expected_revision": n, "graph": {...}} and appends the graph's canonical text to `out`
// (with `default_schema_version` when it has none or an empty one): the same text, node spans,
// outline facts and declared sources as append_canonical_graph and declared_sources give from
// the parsed body.
// Gives nothing, and leaves `out` as it was, unless the body is plainly a valid import: an
// invalid graph, a name given twice, a fraction, a very large number or deep nesting all leave
// the body to the full parser, which also names any problem.
std::optional<DirectImport> read_import_directly(std::string_view body, std::string& out,
                                                 std::string_view default_schema_version);

} // namespace talvek::graph
