// The engine's analysis runs on a snapshot's graph: gap scan, change impact and audit archive.
// Every function accepts any graph records (missing lists, unknown kinds, dangling edges and
// cycles included) and never throws.
#pragma once

#include "analysis/change_request.hpp"
#include "analysis/graph_index.hpp"
#include "core/result.hpp"
#include "graph/gsn_graph.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::analysis {

inline constexpr const char* impact_format = "capa-exact/1";
inline constexpr const char* rule_unique_solution_product = "unique-solution-product/0.2";
inline constexpr const char* rule_graph_structure = "graph-structure/0.3.0";

// The GapsReport body: claims without evidence, stale evidence, evidence of unknown freshness
// and support cycles.
nlohmann::json scan_gaps(const graph::GsnGraph& graph);
nlohmann::json scan_gaps(const GraphIndex& index);

// The capa-exact/1 ImpactArtifact of a simulate_change run. Fails, with a message for the user,
// with code invalid_input when the claim is not a goal, the evidence is not a solution or the
// replacement interval is not a valid rational pair with lower <= upper; with limit_exceeded
// when the exact answer would take more than tens of millions of support steps or digits
// (pathological graphs only).
Result<nlohmann::json> simulate_change(const graph::GsnGraph& graph, const ChangeRequest& request);
Result<nlohmann::json> simulate_change(const GraphIndex& index, const ChangeRequest& request);

struct AuditInput {
    nlohmann::json project;        // ProjectRecord
    nlohmann::json snapshot;       // SnapshotRecord, graph included
    nlohmann::json run;            // RunRecord of the audit_export run; request.claim_id used
    nlohmann::json ledger_entries; // sign-off ledger records; those whose node_id lies in the
                                   // claim's argument are archived
    std::string z3_solver_version; // empty when the caller has no solver
};

// ZIP bytes: manifest.json, graph.json, argument.svg, run.json and ledger.json. Fails (code
// internal) only when the archive cannot be written.
Result<std::string> build_audit_archive(const AuditInput& input);

// The argument drawn as a standalone SVG document, laid out like the studio canvas.
std::string draw_argument_svg(const graph::GsnGraph& graph);

} // namespace talvek::analysis
