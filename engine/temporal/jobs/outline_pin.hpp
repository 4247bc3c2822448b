// Pinning jobs through a snapshot's stored outline: the solution is found in the outline's
// index and only its own text is read from the record, where walking the whole record cost the
// first submission after a start most of its time at 50k nodes (175 -> 53 ms at load 4,
// bench/temporal_jobs_bench).
#pragma once

#include "analysis/argument_outline.hpp"
#include "temporal/jobs/job_pin.hpp"

#include <functional>
#include <optional>
#include <variant>

namespace talvek::temporal {

// Reads `length` bytes of the snapshot's record from `offset`; nothing when it cannot.
using RecordPart =
    std::function<std::optional<std::string>(std::size_t offset, std::size_t length)>;

// The solution `node_id` at `revision` (a node without an integer revision counts as 1), or the
// problem placed at body.solution; nothing when its text cannot be read. Stored snapshots hold
// each id once and every link names nodes of the graph (imports refuse others), so the index
// answers as a walk over the record would.
std::optional<std::variant<PinnedSolution, graph::Issue>>
pin_in_outline(const analysis::OutlinedArgument& outline, const RecordPart& read_part,
               const std::string& node_id, std::int64_t revision);

} // namespace talvek::temporal
