// Rows of projects, their registered sources and their snapshots. Callers run these inside a
// Database transaction; every function reports SQLite failures as errors.
#pragma once

#include "store/sqlite_connection.hpp"

#include <cstdint>
#include <functional>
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

// The graph digest of a snapshot of the project, if it has one with that id.
Result<std::optional<std::string>> snapshot_digest(Connection& c, const std::string& project_id,
                                                   const std::string& snapshot_id);
Status insert_snapshot(Connection& c, const std::string& project_id, const std::string& snapshot_id,
                       const std::string& graph_digest, const std::string& record);
// Keeps the first registration of each source; later imports naming it change nothing.
// `next(id, record)` gives the next source's id and registration record, false after the last.
Status register_sources(Connection& c, const std::string& project_id,
                        const std::function<bool(std::string& id, std::string& record)>& next);

} // namespace talvek::store
