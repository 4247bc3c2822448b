// The change of a simulate_change run request, checked against the snapshot's graph.
#pragma once

#include "analysis/graph_index.hpp"
#include "core/result.hpp"

#include <gmpxx.h>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::analysis {

enum class ChangeType { invalidate, replace_uncertain_value };

struct ProposedChange {
    int claim = -1;    // the run's target claim; -1 when the request names none
    int evidence = -1; // the changed solution
    ChangeType type = ChangeType::invalidate;
    mpq_class lower; // replacement interval, for replace_uncertain_value
    mpq_class upper;
};

// Fails with invalid_input and a message for the user when the request does not describe a
// change of one of the graph's solutions.
Result<ProposedChange> read_change(const GraphIndex& index, const nlohmann::json& run_request);

std::string change_type_name(ChangeType type);

} // namespace talvek::analysis
