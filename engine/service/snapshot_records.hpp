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

// The analysis index of a stored snapshot, read from its stored outline, or for a snapshot
// stored before outlines, from lean records holding only what the analyses read. Null when the
// snapshot is not stored or cannot be read.
std::shared_ptr<const analysis::GraphIndex> snapshot_index_for_runs(store::Database& db,
                                                                    RunGraphCache& cache,
                                                                    const std::string& project_id,
                                                                    const std::string& snapshot_id);

// The whole stored record as JSON; null when the snapshot is not stored or its record cannot
// be read.
std::shared_ptr<const nlohmann::json>
snapshot_record(store::Database& db, const std::string& project_id, const std::string& snapshot_id);

} // namespace talvek::service
