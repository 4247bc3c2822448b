/*
 * Carries out one analysis run for a project. It parses the request and loads the project and the
 * snapshot's digest in one read. It checks the snapshot against the request and computes outside
 * any transaction, then writes the finished run record and its artifact in one write. A run
 * refused after parsing is still stored as rejected with its reason, so the call itself fails only
 * on a malformed request, a missing project or a store fault.
 */
#include "service/run_service.hpp"

#include "common/canonical_json.hpp"
#include "common/clock.hpp"
#include "common/digest.hpp"
#include "core/random.hpp"
#include "runs/run_request.hpp"
#include "service/run_analysis.hpp"
#include "service/snapshot_records.hpp"
#include "signoff/signoff_service.hpp"
#include "store/project_store.hpp"

#ifndef TALVEK_ENGINE_VERSION
// Used only when the build defines no engine version; it fills engine_version in every run record.
#define TALVEK_ENGINE_VERSION "0.0.0"
#endif

namespace talvek::service {
namespace {

using nlohmann::json;

const char* kWorkflowVersion = "talvek-core-workflow/0.1";

// Gap scans cite only the graph-structure rule set; every other operation also cites the
// unique-solution rule set.
json rules_of(runs::Operation operation) {
    if (operation == runs::Operation::gaps)
        return json::array({"graph-structure/0.3.0"});
    return json::array({"unique-solution-product/0.2", "graph-structure/0.3.0"});
}

const char* scope_of(runs::Operation operation) {
    switch (operation) {
    case runs::Operation::gaps:
        return "snapshot_graph_structure";
    case runs::Operation::simulate_change:
        return "claim_support_subgraph";
    case runs::Operation::audit_export:
        return "claim_audit_package";
    }
    return "";
}

// Starts as completed with no artifact or error; run_analysis later fills finished_at and either
// the artifact or the rejection. The run id starts with the operation name and a dash.
json new_run_record(const std::string& project_id, const runs::RunRequest& request) {
    return {{"schema_version", "talvek-run/0.1"},
            {"run_id", random_id(request.operation_name + "-", 6)},
            {"project_id", project_id},
            {"request", request.body},
            {"engine_version", TALVEK_ENGINE_VERSION},
            {"workflow_version", kWorkflowVersion},
            {"started_at", utc_now_iso()},
            {"finished_at", nullptr},
            {"status", "completed"},
            {"scope", scope_of(request.operation)},
            {"rules", rules_of(request.operation)},
            {"artifact", nullptr},
            {"error", nullptr},
            {"trusted", false}};
}

struct RunInputs {
    json project;                            // ProjectRecord
    std::optional<std::string> graph_digest; // empty: no such snapshot in the project
};

// A missing project gives 404, but a missing snapshot does not: graph_digest stays empty so the
// run can be recorded as rejected. The project record has the same five members as the project
// service's records.
Outcome<RunInputs> load_inputs(store::Database& db, const std::string& project_id,
                               const std::string& snapshot_id) {
    auto loaded = db.read<std::optional<RunInputs>>(
        [&](store::Connection& c) -> Result<std::optional<RunInputs>> {
            auto project = store::find_project(c, project_id);
            if (!project)
                return project.error();
            if (!*project)
                return std::optional<RunInputs>();
            auto snapshot = store::snapshot_digest(c, project_id, snapshot_id);
            if (!snapshot)
                return snapshot.error();
            const auto& row = **project;
            RunInputs inputs{{{"schema_version", "talvek-project/0.1"},
                              {"project_id", row.project_id},
                              {"title", row.title},
                              {"sector", row.sector},
                              {"created_at", row.created_at}},
                             std::move(*snapshot)};
            return std::optional<RunInputs>(std::move(inputs));
        });
    if (!loaded)
        return internal(loaded.error());
    if (!*loaded)
        return failure(404, "project '" + project_id + "' does not exist");
    return std::move(**loaded);
}

RunResult judge_and_compute(store::Database& db, RunGraphCache& snapshots,
                            const std::string& project_id, const runs::RunRequest& request,
                            const RunInputs& inputs, const json& record) {
    // Both checks compare the store against what the client saw, so a snapshot id from another
    // project or a digest from a stale copy of the graph is refused before any work.
    if (!inputs.graph_digest)
        return {std::nullopt, "snapshot '" + request.snapshot_id + "' is not part of this project"};
    if (*inputs.graph_digest != request.graph_digest)
        return {std::nullopt, "graph digest does not match snapshot '" + request.snapshot_id +
                                  "'; reload the project and run again"};
    const std::string unreadable = "snapshot '" + request.snapshot_id + "' could not be read";
    // An audit export needs the full stored record and the sign-off ledger; the other operations
    // read only the graph index, obtained through the shared RunGraphCache.
    if (request.operation == runs::Operation::audit_export) {
        const auto document = snapshot_record(db, project_id, request.snapshot_id);
        if (!document)
            return {std::nullopt, unreadable};
        auto ledger = signoff::ledger_records(db, project_id);
        if (!ledger)
            return {std::nullopt, "the project's sign-off ledger could not be read"};
        return compute_run(request, inputs.project, RunSnapshot{nullptr, &*document}, record,
                           *ledger);
    }
    const auto index = snapshot_index_for_runs(db, snapshots, project_id, request.snapshot_id);
    if (!index)
        return {std::nullopt, unreadable};
    return compute_run(request, inputs.project, RunSnapshot{index.get(), nullptr}, record);
}

} // namespace

Outcome<std::string> run_analysis(store::Database& db, RunGraphCache& snapshots,
                                  const std::string& project_id, const json& body) {
    auto parsed = runs::parse_run_request(body);
    if (!parsed.request)
        return invalid(parsed.issues);
    const runs::RunRequest& request = *parsed.request;

    auto inputs = load_inputs(db, project_id, request.snapshot_id);
    if (!inputs.ok())
        return inputs.failure();

    json record = new_run_record(project_id, request);
    RunResult result =
        judge_and_compute(db, snapshots, project_id, request, inputs.value(), record);
    record["finished_at"] = utc_now_iso();
    std::string digest;
    // The digest is computed once and used both in the record and for the stored artifact.
    if (result.artifact) {
        digest = sha256_hex(result.artifact->content);
        record["artifact"] = {{"digest", digest},
                              {"byte_length", result.artifact->content.size()},
                              {"media_type", result.artifact->media_type}};
    } else {
        record["status"] = "rejected";
        record["error"] = result.rejection;
    }
    // The canonical text written to the store is the same text returned to the client.
    const std::string run_id = record["run_id"].get<std::string>();
    const std::string text = canonical_json(record);

    // The run and its artifact are written in one write call; a rejected run stores only its
    // record.
    auto stored = db.write<Unit>([&](store::Connection& c) -> Status {
        if (auto s = store::insert_run(c, project_id, run_id, text); !s)
            return s;
        if (!result.artifact)
            return ok_status();
        return store::insert_artifact(c, run_id, result.artifact->media_type, digest,
                                      result.artifact->content);
    });
    if (!stored)
        return internal(stored.error());
    return text;
}

// The lookup is by project and run together, so a run of another project reads as missing, and a
// run without an artifact gets the same 404.
Outcome<store::ArtifactRow> run_artifact(store::Database& db, const std::string& project_id,
                                         const std::string& run_id) {
    auto found = db.read<std::optional<store::ArtifactRow>>(
        [&](store::Connection& c) { return store::find_artifact(c, project_id, run_id); });
    if (!found)
        return internal(found.error());
    if (!*found)
        return failure(404, "run '" + run_id + "' of project '" + project_id +
                                "' does not exist or has no artifact");
    return std::move(**found);
}

// Only application/zip gets .zip; any other media type is named .json, so run id gaps-x3 gives
// run-gaps-x3.json.
std::string artifact_file_name(const std::string& run_id, const std::string& media_type) {
    return "run-" + run_id + (media_type == "application/zip" ? ".zip" : ".json");
}

} // namespace talvek::service
