// Stored snapshots for the analyses: the graph as records, read once and then shared, and the
// whole record as JSON for the audit archive.
#pragma once

#include "graph/gsn_graph.hpp"
#include "service/snapshot_cache.hpp"
#include "store/database.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::service {

// Null when the snapshot is not stored or its record cannot be read.
std::shared_ptr<const graph::GsnGraph> snapshot_graph(store::Database& db, SnapshotCache& cache,
                                                      const std::string& project_id,
                                                      const std::string& snapshot_id);

// Lean records holding only what the analyses read: the first run after a restart loads the
// graph, and statements and unknown members would more than double that. Keep them in a cache
// of their own, never in one shared with snapshot_graph, whose callers digest whole nodes.
std::shared_ptr<const graph::GsnGraph> snapshot_graph_for_runs(store::Database& db,
                                                               SnapshotCache& cache,
                                                               const std::string& project_id,
                                                               const std::string& snapshot_id);

// The whole stored record as JSON; null when the snapshot is not stored or its record cannot
// be read.
std::shared_ptr<const nlohmann::json>
snapshot_record(store::Database& db, const std::string& project_id, const std::string& snapshot_id);

} // namespace talvek::service
