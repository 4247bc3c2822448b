// The computation behind one run, on a graph already fetched from the store.
#pragma once

#include "runs/run_request.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace talvek::service {

struct ComputedArtifact {
    std::string media_type;
    std::string content;
};

struct RunResult {
    std::optional<ComputedArtifact> artifact; // empty when rejected
    std::string rejection;                    // the reason shown to the user when rejected
};

// `run` is the record so far (the audit archive carries it); `snapshot` the stored record;
// `ledger` the project's sign-off ledger entries (the audit archive keeps the claim's).
RunResult compute_run(const runs::RunRequest& request, const nlohmann::json& project,
                      const nlohmann::json& snapshot, const nlohmann::json& run,
                      const nlohmann::json& ledger = nlohmann::json::array());

} // namespace talvek::service
