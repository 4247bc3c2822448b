/*
 * Looks up a snapshot's integer key by project and snapshot id, the step the outline and record
 * readers take before opening a blob on that row.
 */
#include "store/stored_rows.hpp"

namespace talvek::store {

// The query must take the project id and then the snapshot id, and return the integer first; only
// its first row is read.
Result<std::optional<std::int64_t>> snapshot_row_id(Connection& c, const char* sql,
                                                    const std::string& project_id,
                                                    const std::string& snapshot_id) {
    Statement query(c.handle(), sql);
    if (!query.prepared())
        return c.last_error("prepare snapshot query");
    query.bind(1, project_id).bind(2, snapshot_id);
    const int rc = query.step();
    if (rc == SQLITE_ROW)
        return std::optional<std::int64_t>(query.integer(0));
    if (rc == SQLITE_DONE)
        return std::optional<std::int64_t>();
    return c.last_error("find snapshot");
}

Result<std::optional<std::int64_t>> snapshot_seq(Connection& c, const std::string& project_id,
                                                 const std::string& snapshot_id) {
    return snapshot_row_id(c, "SELECT seq FROM snapshots WHERE project_id = ? AND snapshot_id = ?",
                           project_id, snapshot_id);
}

} // namespace talvek::store
