/*
 * Writes and reads the runs and artifacts tables through one-off statements on the caller's
 * connection. An artifact hangs off a run id, and find_artifact joins back through runs, so an
 * artifact is found only under the project that owns its run. Every failure, in preparing or in
 * stepping, becomes the connection's last error, labelled with the step that failed.
 */
#include "store/run_store.hpp"

namespace talvek::store {

Status insert_run(Connection& c, const std::string& project_id, const std::string& run_id,
                  const std::string& record) {
    Statement insert(c.handle(), "INSERT INTO runs(project_id, run_id, record) VALUES (?, ?, ?)");
    insert.bind(1, project_id).bind(2, run_id).bind(3, record);
    // An unprepared statement is never stepped: the short-circuit sends it straight to the error.
    if (!insert.prepared() || insert.step() != SQLITE_DONE)
        return c.last_error("insert run");
    return ok_status();
}

Status insert_artifact(Connection& c, const std::string& run_id, const std::string& media_type,
                       const std::string& digest, const std::string& content) {
    Statement insert(c.handle(), "INSERT INTO artifacts(run_id, media_type, digest, byte_length, "
                                 "content) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, run_id).bind(2, media_type).bind(3, digest);
    // byte_length is the content's size in bytes, so a 3-byte content stores 3; the content itself
    // is copied when bound.
    insert.bind(4, static_cast<std::int64_t>(content.size())).bind_blob(5, content);
    if (!insert.prepared() || insert.step() != SQLITE_DONE)
        return c.last_error("insert artifact");
    return ok_status();
}

Result<std::vector<std::string>> run_records(Connection& c, const std::string& project_id) {
    Statement query(c.handle(), "SELECT record FROM runs WHERE project_id = ? ORDER BY seq");
    if (!query.prepared())
        return c.last_error("prepare run list");
    query.bind(1, project_id);
    std::vector<std::string> out;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW)
        out.push_back(query.text(0));
    // Any code other than the end of rows, even after some rows were read, discards them and
    // returns an error.
    if (rc != SQLITE_DONE)
        return c.last_error("list runs");
    return out;
}

Result<std::optional<ArtifactRow>> find_artifact(Connection& c, const std::string& project_id,
                                                 const std::string& run_id) {
    Statement query(c.handle(),
                    "SELECT a.media_type, a.digest, a.content FROM artifacts a "
                    "JOIN runs r ON r.run_id = a.run_id WHERE r.project_id = ? AND r.run_id = ?");
    if (!query.prepared())
        return c.last_error("prepare artifact query");
    query.bind(1, project_id).bind(2, run_id);
    // Only the first matching row is read; a run that belongs to another project matches nothing
    // and gives an empty result.
    const int rc = query.step();
    if (rc == SQLITE_ROW)
        return std::optional<ArtifactRow>(ArtifactRow{query.text(0), query.text(1), query.blob(2)});
    if (rc == SQLITE_DONE)
        return std::optional<ArtifactRow>();
    return c.last_error("find artifact");
}

} // namespace talvek::store
