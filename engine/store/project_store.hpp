// Rows of projects, their registered sources and their snapshots. Callers run these inside a
// Database transaction; every function reports SQLite failures as errors.
#pragma once

#include "sqlite_connection.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvek::store {

struct ProjectRow {
    std::string project_id;
    std::string title;
    std::string sector;
    std::string created_at;
    std::int64_t revision = 1;
};

Status insert_project(Connection& c, const ProjectRow& row);
Result<std::vector<ProjectRow>> list_projects(Connection& c); // oldest first
Result<std::optional<ProjectRow>> find_project(Connection& c, const std::string& project_id);
Status set_revision(Connection& c, const std::string& project_id, std::int64_t revision);

// Record texts (JSON), oldest first.
Result<std::vector<std::string>> source_records(Connection& c, const std::string& project_id);
Result<std::vector<std::string>> snapshot_records(Connection& c, const std::string& project_id);

struct SnapshotRow {
    std::string graph_digest;
    std::string record;
};
Result<std::optional<SnapshotRow>> find_snapshot(Connection& c, const std::string& project_id,
                                                 const std::string& snapshot_id);
Status insert_snapshot(Connection& c, const std::string& project_id,
                       const std::string& snapshot_id, const std::string& graph_digest,
                       const std::string& record);
// Keeps the first registration of a source; later imports naming it change nothing.
Status register_source(Connection& c, const std::string& project_id, const std::string& source_id,
                       const std::string& record);

} // namespace talvek::store
