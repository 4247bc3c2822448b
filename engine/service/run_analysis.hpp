// The computation behind one run, on a graph already fetched from the store.
#pragma once

#include "analysis/graph_index.hpp"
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

// What a run reads of its snapshot: the graph's index for the analyses, and for an audit export
// the stored record itself (the archive carries it).
struct RunSnapshot {
    const analysis::GraphIndex* index = nullptr;
    const nlohmann::json* document = nullptr;
};

// `run` is the record so far (the audit archive carries it); `ledger` the project's sign-off
// ledger entries (the audit archive keeps the claim's).
RunResult compute_run(const runs::RunRequest& request, const nlohmann::json& project,
                      const RunSnapshot& snapshot, const nlohmann::json& run,
                      const nlohmann::json& ledger = nlohmann::json::array());

} // namespace talvek::service
