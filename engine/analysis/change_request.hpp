// The change of a simulate_change run, as read once from the request, and checked against the
// snapshot's graph.
#pragma once

#include "analysis/graph_index.hpp"
#include "core/result.hpp"

#include <gmpxx.h>
#include <optional>
#include <string>

namespace talvek::analysis {

enum class ChangeType { invalidate, replace_uncertain_value };

// What a simulate_change request asks; its shape was checked when the request was read.
struct ChangeRequest {
    std::string claim_id; // empty when the request names no claim
    std::string evidence_id;
    ChangeType type = ChangeType::invalidate;
    std::optional<std::string> lower; // replace_uncertain_value: the bound texts, empty where
    std::optional<std::string> upper; // the request holds no text
};

struct ProposedChange {
    int claim = -1;    // the run's target claim; -1 when the request names none
    int evidence = -1; // the changed solution
    ChangeType type = ChangeType::invalidate;
    mpq_class lower; // replacement interval, for replace_uncertain_value
    mpq_class upper;
};

// Fails with invalid_input and a message for the user when the claim is not a goal of the
// graph, the evidence is not one of its solutions, or the bounds are not rationals with
// lower <= upper.
Result<ProposedChange> resolve_change(const GraphIndex& index, const ChangeRequest& request);

std::string change_type_name(ChangeType type);

} // namespace talvek::analysis
