/*
 * Row-level reads and writes on the projects, sources and snapshots tables, each run on a
 * Connection the caller passes in and inside whatever transaction the caller holds. Each function
 * prepares its SQL, binds values in placeholder order and steps. Any SQLite failure becomes
 * c.last_error with a label naming the operation. Lookups return an empty optional when no row
 * matches, which keeps "not found" apart from a failed read.
 */
#include "store/project_store.hpp"

namespace talvek::store {
namespace {

// Succeeds only if the statement prepared and its step reached SQLITE_DONE. The prepared() check
// runs first, so a statement that failed to prepare is never stepped. A constraint failure, such
// as a duplicate UNIQUE value, ends the step otherwise and returns the last error labelled with
// `what`.
Status run_to_done(Connection& c, Statement& statement, const char* what) {
    if (!statement.prepared() || statement.step() != SQLITE_DONE)
        return c.last_error(what);
    return ok_status();
}

// Binds `key` to the first placeholder and collects column 0 of every row. A step that ends in
// anything but SQLITE_DONE returns an error instead of a partial list, and no matching rows gives
// an empty vector.
Result<std::vector<std::string>> texts(Connection& c, const char* sql, const std::string& key) {
    Statement query(c.handle(), sql);
    if (!query.prepared())
        return c.last_error("prepare record query");
    query.bind(1, key);
    std::vector<std::string> out;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW)
        out.push_back(query.text(0));
    if (rc != SQLITE_DONE)
        return c.last_error("read records");
    return out;
}

// The column order must match the SELECTs below: project_id, title, sector, created_at, revision.
ProjectRow project_from(const Statement& row) {
    return {row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4)};
}

} // namespace

// The schema rejects a revision below 1 and a project_id already present. Either one makes
// run_to_done fail.
Status insert_project(Connection& c, const ProjectRow& row) {
    Statement insert(c.handle(), "INSERT INTO projects(project_id, title, sector, created_at, "
                                 "revision) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, row.project_id).bind(2, row.title).bind(3, row.sector).bind(4, row.created_at);
    insert.bind(5, row.revision);
    return run_to_done(c, insert, "insert project");
}

// Ordered by seq, so projects come back in the order they were inserted.
Result<std::vector<ProjectRow>> list_projects(Connection& c) {
    Statement query(c, "SELECT project_id, title, sector, created_at, revision "
                       "FROM projects ORDER BY seq");
    if (!query.prepared())
        return c.last_error("prepare project list");
    std::vector<ProjectRow> out;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW)
        out.push_back(project_from(query));
    if (rc != SQLITE_DONE)
        return c.last_error("list projects");
    return out;
}

// project_id is UNIQUE, so one step is enough: a row, or SQLITE_DONE when the id is unknown.
Result<std::optional<ProjectRow>> find_project(Connection& c, const std::string& project_id) {
    Statement query(c.handle(), "SELECT project_id, title, sector, created_at, revision "
                                "FROM projects WHERE project_id = ?");
    if (!query.prepared())
        return c.last_error("prepare project query");
    query.bind(1, project_id);
    const int rc = query.step();
    if (rc == SQLITE_ROW)
        return std::optional<ProjectRow>(project_from(query));
    if (rc == SQLITE_DONE)
        return std::optional<ProjectRow>();
    return c.last_error("find project");
}

// An unknown project_id updates no row and still returns success, because the step reaches
// SQLITE_DONE. A revision below 1 fails the table's CHECK.
Status set_revision(Connection& c, const std::string& project_id, std::int64_t revision) {
    Statement update(c.handle(), "UPDATE projects SET revision = ? WHERE project_id = ?");
    update.bind(1, revision).bind(2, project_id);
    return run_to_done(c, update, "update revision");
}

// Records come back in insertion order. An unknown project gives an empty list rather than an
// error.
Result<std::vector<std::string>> source_records(Connection& c, const std::string& project_id) {
    return texts(c, "SELECT record FROM sources WHERE project_id = ? ORDER BY seq", project_id);
}

Result<std::vector<std::string>> snapshot_records(Connection& c, const std::string& project_id) {
    return texts(c, "SELECT record FROM snapshots WHERE project_id = ? ORDER BY seq", project_id);
}

namespace {

// The SQL must take project_id then snapshot_id as its two placeholders and select one column. The
// pair is UNIQUE in snapshots, so at most one row can match.
Result<std::optional<std::string>> snapshot_column(Connection& c, const char* sql,
                                                   const std::string& project_id,
                                                   const std::string& snapshot_id) {
    Statement query(c, sql);
    if (!query.prepared())
        return c.last_error("prepare snapshot query");
    query.bind(1, project_id).bind(2, snapshot_id);
    const int rc = query.step();
    if (rc == SQLITE_ROW)
        return std::optional<std::string>(query.text(0));
    if (rc == SQLITE_DONE)
        return std::optional<std::string>();
    return c.last_error("find snapshot");
}

} // namespace

// Gives the snapshot's graph_digest, or an empty optional when the project has no snapshot with
// that id.
Result<std::optional<std::string>> snapshot_digest(Connection& c, const std::string& project_id,
                                                   const std::string& snapshot_id) {
    return snapshot_column(
        c, "SELECT graph_digest FROM snapshots WHERE project_id = ? AND snapshot_id = ?",
        project_id, snapshot_id);
}

// A second snapshot with the same snapshot_id in one project breaks the UNIQUE pair and fails the
// insert.
Status insert_snapshot(Connection& c, const std::string& project_id, const std::string& snapshot_id,
                       const std::string& graph_digest, const std::string& record) {
    Statement insert(c.handle(), "INSERT INTO snapshots(project_id, snapshot_id, graph_digest, "
                                 "record) VALUES (?, ?, ?, ?)");
    insert.bind(1, project_id).bind(2, snapshot_id).bind(3, graph_digest).bind_borrowed(4, record);
    return run_to_done(c, insert, "insert snapshot");
}

// Pulls id and record pairs from `next` until it returns false, inserting each one through a
// single prepared statement. INSERT OR IGNORE skips a source id the project already has, keeping
// the first record stored. The first real failure stops the loop, and the rows inserted before it
// stay unless the caller's transaction rolls back.
Status register_sources(Connection& c, const std::string& project_id,
                        const std::function<bool(std::string& id, std::string& record)>& next) {
    Statement insert(c.handle(), "INSERT OR IGNORE INTO sources(project_id, source_id, record) "
                                 "VALUES (?, ?, ?)");
    std::string source_id, record; // reused: a graph may name tens of thousands of sources
    while (next(source_id, record)) {
        insert.bind(1, project_id).bind(2, source_id).bind(3, record);
        if (auto s = run_to_done(c, insert, "register source"); !s)
            return s;
        // The statement must be reset before it can be stepped again. The next pass rebinds all
        // three placeholders.
        insert.reset();
    }
    return ok_status();
}

} // namespace talvek::store
