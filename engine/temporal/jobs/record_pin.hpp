// Pinning a job straight from its snapshot's stored record: one pass over the text picks the
// supported_by links and the pinned node's own text, where building every node's records first
// cost a submission most of its time after a restart.
#pragma once

#include "temporal/jobs/job_pin.hpp"

#include <optional>
#include <simdjson.h>
#include <variant>

namespace talvek::temporal {

// The solution `node_id` at `revision` in the graph of a stored snapshot record (whose graph is
// canonical text, so a node's text is what its content digest covers), or the problem, placed at
// body.solution. A repeated id means its last node. Nothing when the record cannot be read.
std::optional<std::variant<PinnedSolution, graph::Issue>>
pin_in_record(simdjson::padded_string_view record, const std::string& node_id,
              std::int64_t revision);

} // namespace talvek::temporal
