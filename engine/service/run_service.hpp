// Analysis runs: judge the request against the stored snapshot, compute, and record the run
// with its artifact in one transaction.
#pragma once

#include "service/outcome.hpp"
#include "service/snapshot_cache.hpp"
#include "store/database.hpp"
#include "store/run_store.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::service {

// The RunRecord as JSON text. A request whose envelope is malformed is a 422 and is not
// recorded; one that names an unknown snapshot, a stale digest, a claim that is not a goal or
// an unusable change is recorded as a rejected run and answered like any other run. Snapshot
// indexes are read through `snapshots`.
Outcome<std::string> run_analysis(store::Database& db, RunGraphCache& snapshots,
                                  const std::string& project_id, const nlohmann::json& body);

Outcome<store::ArtifactRow> run_artifact(store::Database& db, const std::string& project_id,
                                         const std::string& run_id);

// "run-<id>.json" or "run-<id>.zip" by media type.
std::string artifact_file_name(const std::string& run_id, const std::string& media_type);

} // namespace talvek::service
