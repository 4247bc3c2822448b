/*
 * Reads and writes rows of the temporal_jobs table with prepared SQLite statements on a connection
 * the caller passes in. The kColumns list fixes the column positions that row_from reads.
 * single_row and the list loops check preparation, step the statement, and turn any unexpected
 * SQLite code into the connection's last error. Job state changes are guarded in their WHERE
 * clauses: mark_running and end_job report through sqlite3_changes whether the row was still in
 * the state they expected. input_json is read only on request, as column 17 after the shared
 * columns.
 */
#include "temporal/jobs/temporal_job_store.hpp"

namespace talvek::temporal {
namespace {

// The order of these columns fixes the indexes 0..16 that row_from reads. COALESCE turns a NULL
// result_digest or timestamp into '', so text() gives an empty string instead of a NULL. A new
// column must be added here and in row_from at the same position. Anything appended after this
// list starts at index 17.
constexpr const char* kColumns =
    "job_id, project_id, idempotency_key, request_digest, generation, state, reason_code, "
    "pin_snapshot_id, pin_graph_digest, pin_node_id, pin_revision, pin_node_digest, consumers, "
    "COALESCE(result_digest, ''), created_at, COALESCE(started_at, ''), "
    "COALESCE(finished_at, '')";

// Maps indexes 0..16 of kColumns onto the struct. input_json and result_json are never read here,
// so rows built this way leave input_json empty and carry no result body.
TemporalJobRow row_from(const store::Statement& q) {
    TemporalJobRow row;
    row.job_id = q.text(0);
    row.project_id = q.text(1);
    row.idempotency_key = q.text(2);
    row.request_digest = q.text(3);
    row.generation = q.integer(4);
    row.state = q.text(5);
    row.reason_code = q.text(6);
    row.pin_snapshot_id = q.text(7);
    row.pin_graph_digest = q.text(8);
    row.pin_node_id = q.text(9);
    row.pin_revision = q.integer(10);
    row.pin_node_digest = q.text(11);
    row.consumers = q.text(12);
    row.result_digest = q.text(13);
    row.created_at = q.text(14);
    row.started_at = q.text(15);
    row.finished_at = q.text(16);
    return row;
}

// One row or none from a prepared query whose first columns are kColumns.
Result<std::optional<TemporalJobRow>> single_row(store::Connection& c, store::Statement& q,
                                                 bool with_input) {
    // An unprepared statement is never stepped; the error comes from c.last_error, which reports
    // the connection's latest failure.
    if (!q.prepared())
        return c.last_error("prepare temporal job query");
    const int rc = q.step();
    // DONE on the first step means no row matched, which gives an empty optional rather than an
    // error. Only the first row is ever read.
    if (rc == SQLITE_DONE)
        return std::optional<TemporalJobRow>();
    if (rc != SQLITE_ROW)
        return c.last_error("read temporal job");
    TemporalJobRow row = row_from(q);
    // Index 17 exists only when the caller's SELECT appended input_json, so with_input must match
    // the query text.
    if (with_input)
        row.input_json = q.text(17);
    return std::optional<TemporalJobRow>(std::move(row));
}

// Used for statements that return no rows. Because of the short-circuit, an unprepared statement
// is never stepped. Any step result other than DONE, including a ROW, counts as a failure.
Status done(store::Connection& c, store::Statement& s, const char* what) {
    if (!s.prepared() || s.step() != SQLITE_DONE)
        return c.last_error(what);
    return ok_status();
}

} // namespace

// The 15 placeholders follow the column list in order. seq, result_json, result_digest, started_at
// and finished_at are not set by this statement.
Status insert_job(store::Connection& c, const TemporalJobRow& row) {
    store::Statement s(
        c, "INSERT INTO temporal_jobs(job_id, project_id, idempotency_key, request_digest, "
           "generation, state, reason_code, pin_snapshot_id, pin_graph_digest, pin_node_id, "
           "pin_revision, pin_node_digest, consumers, input_json, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The row's result_digest, started_at and finished_at are ignored here even when they are
    // filled in.
    s.bind(1, row.job_id).bind(2, row.project_id).bind(3, row.idempotency_key);
    s.bind(4, row.request_digest).bind(5, row.generation).bind(6, row.state);
    s.bind(7, row.reason_code).bind(8, row.pin_snapshot_id).bind(9, row.pin_graph_digest);
    s.bind(10, row.pin_node_id).bind(11, row.pin_revision).bind(12, row.pin_node_digest);
    s.bind(13, row.consumers).bind_borrowed(14, row.input_json).bind(15, row.created_at);
    return done(c, s, "insert temporal job");
}

Result<std::optional<TemporalJobRow>> find_job(store::Connection& c, const std::string& project_id,
                                               const std::string& job_id, bool with_input) {
    // with_input appends input_json after the 17 shared columns, so it becomes index 17. The same
    // flag goes to single_row so that it reads that index.
    store::Statement q(c, std::string("SELECT ") + kColumns + (with_input ? ", input_json" : "") +
                              " FROM temporal_jobs WHERE project_id = ? AND job_id = ?");
    q.bind(1, project_id).bind(2, job_id);
    return single_row(c, q, with_input);
}

Result<std::optional<TemporalJobRow>>
find_job_by_key(store::Connection& c, const std::string& project_id, const std::string& key) {
    // The lookup by idempotency key never includes input_json.
    store::Statement q(c, std::string("SELECT ") + kColumns +
                              " FROM temporal_jobs WHERE project_id = ? AND idempotency_key = ?");
    q.bind(1, project_id).bind(2, key);
    return single_row(c, q, false);
}

Result<std::vector<TemporalJobRow>> project_jobs(store::Connection& c,
                                                 const std::string& project_id) {
    store::Statement q(c, std::string("SELECT ") + kColumns +
                              " FROM temporal_jobs WHERE project_id = ? ORDER BY seq");
    // Unlike the single-row lookups, this checks preparation before binding.
    if (!q.prepared())
        return c.last_error("prepare temporal job list");
    q.bind(1, project_id);
    std::vector<TemporalJobRow> rows;
    int rc;
    // Steps until the result is anything but ROW. An error partway through discards the rows
    // already read and returns the error instead.
    while ((rc = q.step()) == SQLITE_ROW)
        rows.push_back(row_from(q));
    if (rc != SQLITE_DONE)
        return c.last_error("list temporal jobs");
    return rows;
}

Result<std::optional<std::string>> job_result(store::Connection& c, const std::string& project_id,
                                              const std::string& job_id) {
    // Because of the IS NOT NULL filter, a job without a result and a job that does not exist look
    // the same: both give an empty optional.
    store::Statement q(c, "SELECT result_json FROM temporal_jobs WHERE project_id = ? "
                          "AND job_id = ? AND result_json IS NOT NULL");
    if (!q.prepared())
        return c.last_error("prepare temporal result query");
    q.bind(1, project_id).bind(2, job_id);
    const int rc = q.step();
    if (rc == SQLITE_DONE)
        return std::optional<std::string>();
    if (rc != SQLITE_ROW)
        return c.last_error("read temporal result");
    return std::optional<std::string>(q.text(0));
}

Result<bool> mark_running(store::Connection& c, const std::string& job_id,
                          const std::string& started_at) {
    // The state = 'queued' guard makes this a compare-and-set: a job that is running, finished or
    // cancelled is left unchanged. sqlite3_changes counts the rows changed by the latest statement
    // on this connection, so it must be read before any other statement runs.
    store::Statement s(c, "UPDATE temporal_jobs SET state = 'running', started_at = ? "
                          "WHERE job_id = ? AND state = 'queued'");
    s.bind(1, started_at).bind(2, job_id);
    if (auto status = done(c, s, "start temporal job"); !status)
        return status.error();
    return sqlite3_changes(c.handle()) == 1;
}

Result<bool> end_job(store::Connection& c, const std::string& job_id, const std::string& from,
                     const JobEnding& ending) {
    // Placeholders 7 and 8 both receive `from`. Example: from = "running" matches only a running
    // row. With from = "", the test state = '' is false for any stored state, so the second branch
    // accepts queued or running. A finished row never matches an empty `from`.
    store::Statement s(c, "UPDATE temporal_jobs SET state = ?, reason_code = ?, result_json = ?, "
                          "result_digest = ?, finished_at = ? WHERE job_id = ? AND "
                          "(state = ? OR (? = '' AND state IN ('queued', 'running')))");
    s.bind(1, ending.state).bind(2, ending.reason_code).bind_borrowed(3, ending.result_json);
    s.bind(4, ending.result_digest).bind(5, ending.finished_at).bind(6, job_id);
    s.bind(7, from).bind(8, from);
    if (auto status = done(c, s, "end temporal job"); !status)
        return status.error();
    // true only when exactly one row changed. An unknown job_id, or a job in another state, gives
    // false rather than an error.
    return sqlite3_changes(c.handle()) == 1;
}

Result<std::vector<JobKey>> jobs_in_state(store::Connection& c, const std::string& state) {
    // The scan is not limited to one project and returns only keys, ordered by ascending seq.
    store::Statement q(c, "SELECT project_id, job_id FROM temporal_jobs WHERE state = ? "
                          "ORDER BY seq");
    if (!q.prepared())
        return c.last_error("prepare temporal job scan");
    q.bind(1, state);
    std::vector<JobKey> keys;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        keys.push_back(JobKey{q.text(0), q.text(1)});
    if (rc != SQLITE_DONE)
        return c.last_error("scan temporal jobs");
    return keys;
}

Result<std::string> current_snapshot_id(store::Connection& c, const std::string& project_id) {
    // The newest snapshot is the one with the highest seq for the project. When the project has no
    // snapshots, the step returns DONE and the result is an empty id, not an error.
    store::Statement q(c, "SELECT snapshot_id FROM snapshots WHERE project_id = ? "
                          "ORDER BY seq DESC LIMIT 1");
    if (!q.prepared())
        return c.last_error("prepare current snapshot query");
    q.bind(1, project_id);
    const int rc = q.step();
    if (rc == SQLITE_DONE)
        return std::string();
    if (rc != SQLITE_ROW)
        return c.last_error("read current snapshot");
    return q.text(0);
}

} // namespace talvek::temporal
