/*
 * Runs the analysis a request names on a snapshot already loaded, and wraps its answer either as
 * an artifact with a media type or as a rejection whose reason the user sees.
 */
#include "service/run_analysis.hpp"

#include "analysis/analysis.hpp"

namespace talvek::service {
namespace {

using nlohmann::json;

// The first node whose id matches decides; an id not found, or a node list that is missing or not
// an array, gives false.
bool is_goal_of(const json& graph, const std::string& node_id) {
    const auto nodes = graph.find("nodes");
    if (nodes == graph.end() || !nodes->is_array())
        return false;
    for (const json& node : *nodes) {
        if (!node.is_object())
            continue;
        const auto id = node.find("id");
        const auto kind = node.find("kind");
        if (id != node.end() && *id == node_id)
            return kind != node.end() && *kind == "goal";
    }
    return false;
}

RunResult rejected(std::string reason) {
    return RunResult{std::nullopt, std::move(reason)};
}

RunResult completed(std::string media_type, std::string content) {
    return RunResult{ComputedArtifact{std::move(media_type), std::move(content)}, {}};
}

} // namespace

// Gap scans and change simulations dereference snapshot.index and an audit export dereferences
// snapshot.document, so the caller must fill the pointer the operation reads. Before building its
// archive, the export checks that the claim names a goal node of the stored graph.
RunResult compute_run(const runs::RunRequest& request, const json& project,
                      const RunSnapshot& snapshot, const json& run, const json& ledger) {
    switch (request.operation) {
    case runs::Operation::gaps:
        return completed("application/json", analysis::scan_gaps(*snapshot.index).dump());
    case runs::Operation::simulate_change: {
        // A change's claim is judged with its evidence by the impact analysis itself.
        auto impact = analysis::simulate_change(*snapshot.index, request.change);
        if (!impact)
            return rejected(impact.error().message);
        return completed("application/json", impact->dump());
    }
    case runs::Operation::audit_export: {
        const json& document = *snapshot.document;
        if (!is_goal_of(document.at("graph"), request.claim_id))
            return rejected("claim '" + request.claim_id + "' is not a goal of snapshot '" +
                            request.snapshot_id + "'");
        analysis::AuditInput input{project, document, run, ledger, ""};
        auto archive = analysis::build_audit_archive(input);
        if (!archive)
            return rejected(archive.error().message);
        return completed("application/zip", std::move(*archive));
    }
    }
    // Reached only for an operation value outside the listed cases.
    return rejected("unknown operation");
}

} // namespace talvek::service
