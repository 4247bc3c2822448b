/*
 * Builds the audit archive's manifest JSON and the counts it reports. field and text_or_null read
 * optional values out of loosely shaped records, turning any absent or wrongly typed value into
 * null. summarize counts the graph's nodes by kind and its edges, and checks whether it has
 * support cycles. manifest_text combines these with the listed files' sizes and digests into text
 * whose keys keep the order they are set in.
 */
#include "analysis/audit_manifest.hpp"

#include "analysis/graph_index.hpp"
#include "analysis/support_cycles.hpp"
#include "common/digest.hpp"

namespace talvek::analysis {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const char* const disclaimer =
    "Modelled and unchecked: this archive records the local engine's analysis of a declared "
    "argument. It is not a certification, qualification or compliance result.";

json field(const json& object, const char* key) {
    // Returns a copy, and null for a non-object or a missing key, so calls chain: field(field(run,
    // "request"), "claim_id") is null when run has no request.
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? json(nullptr) : *it;
}

json text_or_null(const json& value) {
    return value.is_string() ? value : json(nullptr);
}

json claim_id_of(const json& run) {
    return text_or_null(field(field(run, "request"), "claim_id"));
}

ordered_json rules_of(const json& run) {
    const json rules = field(run, "rules");
    if (rules.is_array())
        return rules;
    // This default is used when the run holds no rules array.
    return ordered_json::array({rule_unique_solution_product, rule_graph_structure});
}

ordered_json summary_json(const AuditInput& input, const ArgumentSummary& summary) {
    ordered_json out;
    out["total_goals"] = summary.goals;
    out["total_strategies"] = summary.strategies;
    out["total_solutions"] = summary.solutions;
    out["verified_acyclic"] = summary.acyclic;
    // An empty solver version is written as null.
    out["z3_solver_version"] = input.z3_solver_version.empty()
                                   ? ordered_json(nullptr)
                                   : ordered_json(input.z3_solver_version);
    out["total_nodes"] = summary.nodes;
    out["total_edges"] = summary.edges;
    return out;
}

ordered_json files_json(const std::vector<ZipEntry>& files) {
    ordered_json list = ordered_json::array();
    for (const ZipEntry& file : files) {
        ordered_json entry;
        entry["name"] = file.name;
        entry["byte_length"] = file.bytes.size();
        // The digest covers the exact bytes stored in the archive, so each file can be checked
        // after extraction.
        entry["sha256"] = sha256_hex(file.bytes);
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace

ArgumentSummary summarize(const graph::GsnGraph& graph) {
    const GraphIndex index = index_graph(graph);
    ArgumentSummary summary;
    summary.nodes = index.size();
    // Kinds other than these three still count toward nodes.
    for (NodeKind kind : index.kinds) {
        summary.goals += kind == NodeKind::goal;
        summary.strategies += kind == NodeKind::strategy;
        summary.solutions += kind == NodeKind::solution;
    }
    // Edges are counted from the graph's full edge list, so dangling edges and other edge kinds
    // are counted even though the index leaves them out.
    summary.edges = static_cast<int>(graph.edge_list().size());
    summary.acyclic = support_cycles(index).empty();
    return summary;
}

std::string manifest_text(const AuditInput& input, const std::vector<ZipEntry>& files,
                          const ArgumentSummary& summary, const std::string& exported_at,
                          size_t ledger_entries) {
    const json project_id = text_or_null(field(input.project, "project_id"));
    ordered_json manifest;
    manifest["schema_version"] = "talvek-audit-manifest/0.1";
    // The project record's id is preferred; the snapshot's project_id is the fallback.
    manifest["project_id"] =
        project_id.is_string() ? project_id : text_or_null(field(input.snapshot, "project_id"));
    manifest["run_id"] = text_or_null(field(input.run, "run_id"));
    manifest["exported_at"] = exported_at;
    manifest["standard"] = "GSN v3";
    manifest["profile"] = "Table 1:2-2";
    manifest["claim_id"] = claim_id_of(input.run);
    manifest["trusted"] = false;
    manifest["scope"] = text_or_null(field(input.run, "scope"));
    manifest["rules"] = rules_of(input.run);
    manifest["assurance_summary"] = summary_json(input, summary);
    manifest["disclaimer"] = disclaimer;
    manifest["snapshot_id"] = text_or_null(field(input.snapshot, "snapshot_id"));
    manifest["graph_digest"] = text_or_null(field(input.snapshot, "graph_digest"));
    manifest["engine_version"] = text_or_null(field(input.run, "engine_version"));
    manifest["ledger_entries"] = ledger_entries;
    manifest["files"] = files_json(files);
    // ordered_json keeps keys in insertion order, so the manifest lists them in the order they are
    // set here.
    return manifest.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

} // namespace talvek::analysis
