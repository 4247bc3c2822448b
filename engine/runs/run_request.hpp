// The envelope of a RunRequest: what must hold before a run is even recorded.
#pragma once

#include "analysis/change_request.hpp"
#include "graph/graph_validation.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace talvek::runs {

enum class Operation { gaps, simulate_change, audit_export };

struct RunRequest {
    nlohmann::json body; // as submitted; stored in the run record unchanged
    Operation operation = Operation::gaps;
    std::string operation_name;
    std::string snapshot_id;
    std::string graph_digest;
    std::string claim_id;           // empty for gaps
    analysis::ChangeRequest change; // simulate_change only
};

struct ParsedRunRequest {
    std::optional<RunRequest> request;
    std::vector<graph::Issue> issues; // non-empty exactly when request is empty
};

// A malformed envelope (shape, operation name, missing ids) is a 422. Whether the snapshot,
// claim, evidence and interval make sense is judged later and recorded as a rejected run.
ParsedRunRequest parse_run_request(const nlohmann::json& body);

} // namespace talvek::runs
