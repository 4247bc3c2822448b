// A snapshot's argument as the analyses and job pinning read it, packed into one small block
// written beside the stored record at import. A run after a restart then reads a few megabytes
// instead of parsing the whole record into records: on this kind of machine the fresh memory
// that parsing touches cost more than the analysis itself (50k nodes, first gap scan / impact
// after a restart 204 / 202 -> 90 / 81 ms, bench/engine_service_bench at load 4).
#pragma once

#include "analysis/graph_index.hpp"
#include "core/result.hpp"
#include "graph/outline_facts.hpp"
#include "graph/parsed_canonical.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::analysis {

// Where a node's own text lies in the stored record.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t length = 0;
};

// An outline read back: the index views into `bytes`, which it keeps. Its ids are looked up
// by a scan rather than a table, as runs and pinning look up one or two.
struct OutlinedArgument {
    std::string bytes;
    GraphIndex index;

    TextSpan node_text(int node) const; // node: a position of the index
};

// The outline of a stored snapshot record, from the facts gathered while its graph was written
// and where its nodes lie in it (as writing the record found them, one span per node fact). The
// index it holds is what index_graph builds from that graph's records. Fails when the facts do
// not fit the spans.
Result<std::string> outline_of(const graph::OutlineFacts& facts,
                               const std::vector<graph::NodeSpan>& node_spans);

// Null when `bytes` is not an outline this engine writes (another format or damaged).
std::shared_ptr<const OutlinedArgument> read_outline(std::string bytes);

} // namespace talvek::analysis
