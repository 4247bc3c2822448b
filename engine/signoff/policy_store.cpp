/*
 * Reads and writes the signoff_policies table and finds a project's newest snapshot, using a
 * store::Connection the caller supplies. The two policy queries select the same kColumns list so
 * that policy_from can read each row by fixed position. The insert reuses that list, so its
 * placeholders line up in the same order. Optional user and timestamp fields are carried as empty
 * strings in PolicyRow and are stored as NULL through NULLIF when written. The lookups answer an
 * empty optional when no row matches and an error from the connection when stepping fails.
 */
#include "signoff/policy_store.hpp"

namespace talvek::signoff {
namespace {

// The column order is a contract: policy_from reads indexes 0 to 16 and insert_policy binds 1 to
// 17 in this same order, so adding or moving a column means changing all three together.
constexpr const char* kColumns =
    "project_id, node_id, policy_id, min_view_role, min_edit_role, min_approve_role, "
    "policy_generation, current_signoff_status, last_editor_user_id, last_signoff_user_id, "
    "last_signoff_timestamp, created_at, updated_at, updated_by, snapshot_id, snapshot_digest, "
    "node_content_digest";

// Reads columns by position to match kColumns, so it only works on a statement that selected
// kColumns and whose last step returned a row. Index 6, policy_generation, is read as an integer
// and every other column as text.
PolicyRow policy_from(const store::Statement& q) {
    PolicyRow row;
    row.project_id = q.text(0);
    row.node_id = q.text(1);
    row.policy_id = q.text(2);
    row.min_view_role = q.text(3);
    row.min_edit_role = q.text(4);
    row.min_approve_role = q.text(5);
    row.generation = q.integer(6);
    row.status = q.text(7);
    row.last_editor_user_id = q.text(8);
    row.last_signoff_user_id = q.text(9);
    row.last_signoff_timestamp = q.text(10);
    row.created_at = q.text(11);
    row.updated_at = q.text(12);
    row.updated_by = q.text(13);
    row.snapshot_id = q.text(14);
    row.snapshot_digest = q.text(15);
    row.node_content_digest = q.text(16);
    return row;
}

// Ends both writes: a statement that failed to prepare and any step result other than SQLITE_DONE
// both report the connection's last error, tagged with `what`. The prepare check comes first, so
// an unprepared statement is never stepped.
Status done(store::Connection& c, store::Statement& s, const char* what) {
    if (!s.prepared() || s.step() != SQLITE_DONE)
        return c.last_error(what);
    return ok_status();
}

} // namespace

// Matches on the (project_id, node_id) pair and reads only the first row. SQLITE_DONE on the first
// step means there is no policy, and that is answered as an empty optional rather than an error.
Result<std::optional<PolicyRow>> find_policy(store::Connection& c, const std::string& project_id,
                                             const std::string& node_id) {
    store::Statement q(c.handle(),
                       std::string("SELECT ") + kColumns +
                           " FROM signoff_policies WHERE project_id = ? AND node_id = ?");
    if (!q.prepared())
        return c.last_error("prepare sign-off policy query");
    q.bind(1, project_id).bind(2, node_id);
    const int rc = q.step();
    if (rc == SQLITE_DONE)
        return std::optional<PolicyRow>();
    if (rc != SQLITE_ROW)
        return c.last_error("read sign-off policy");
    return std::optional<PolicyRow>(policy_from(q));
}

// Steps while rows keep coming. If the loop ends on anything other than SQLITE_DONE, the rows
// gathered so far are dropped and an error is returned. There is no ORDER BY, so the list comes
// back in whatever order SQLite yields.
Result<std::vector<PolicyRow>> project_policies(store::Connection& c,
                                                const std::string& project_id) {
    store::Statement q(c.handle(), std::string("SELECT ") + kColumns +
                                       " FROM signoff_policies WHERE project_id = ?");
    if (!q.prepared())
        return c.last_error("prepare sign-off policy list");
    q.bind(1, project_id);
    std::vector<PolicyRow> out;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        out.push_back(policy_from(q));
    if (rc != SQLITE_DONE)
        return c.last_error("list sign-off policies");
    return out;
}

Status insert_policy(store::Connection& c, const PolicyRow& row) {
    // Placeholders 9 to 11 (last editor, last sign-off user and last sign-off timestamp) go
    // through NULLIF, so an empty string is stored as NULL. Every other field, including empty
    // snapshot or digest fields, is stored exactly as given. The prepare check for this statement
    // happens in done.
    store::Statement s(c.handle(), std::string("INSERT INTO signoff_policies(") + kColumns +
                                       ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULLIF(?, ''), "
                                       "NULLIF(?, ''), NULLIF(?, ''), ?, ?, ?, ?, ?, ?)");
    s.bind(1, row.project_id).bind(2, row.node_id).bind(3, row.policy_id);
    s.bind(4, row.min_view_role).bind(5, row.min_edit_role).bind(6, row.min_approve_role);
    s.bind(7, row.generation).bind(8, row.status).bind(9, row.last_editor_user_id);
    s.bind(10, row.last_signoff_user_id).bind(11, row.last_signoff_timestamp);
    s.bind(12, row.created_at).bind(13, row.updated_at).bind(14, row.updated_by);
    s.bind(15, row.snapshot_id).bind(16, row.snapshot_digest).bind(17, row.node_content_digest);
    return done(c, s, "insert sign-off policy");
}

Status update_policy(store::Connection& c, const PolicyRow& row) {
    // Sets ten columns and matches on the key pair. A key pair that matches no row still steps to
    // SQLITE_DONE, so done reports success even though nothing changed.
    store::Statement s(c.handle(),
                       "UPDATE signoff_policies SET policy_generation = ?, "
                       "current_signoff_status = ?, last_editor_user_id = NULLIF(?, ''), "
                       "last_signoff_user_id = NULLIF(?, ''), "
                       "last_signoff_timestamp = NULLIF(?, ''), updated_at = ?, updated_by = ?, "
                       "snapshot_id = ?, snapshot_digest = ?, node_content_digest = ? "
                       "WHERE project_id = ? AND node_id = ?");
    s.bind(1, row.generation).bind(2, row.status).bind(3, row.last_editor_user_id);
    s.bind(4, row.last_signoff_user_id).bind(5, row.last_signoff_timestamp);
    s.bind(6, row.updated_at).bind(7, row.updated_by).bind(8, row.snapshot_id);
    s.bind(9, row.snapshot_digest).bind(10, row.node_content_digest);
    s.bind(11, row.project_id).bind(12, row.node_id);
    return done(c, s, "update sign-off policy");
}

// The newest snapshot is the project's row with the highest seq. An empty optional means no
// snapshot row exists for that project id.
Result<std::optional<CurrentSnapshot>> current_snapshot(store::Connection& c,
                                                        const std::string& project_id) {
    store::Statement q(c.handle(), "SELECT snapshot_id, graph_digest FROM snapshots "
                                   "WHERE project_id = ? ORDER BY seq DESC LIMIT 1");
    if (!q.prepared())
        return c.last_error("prepare current snapshot query");
    q.bind(1, project_id);
    const int rc = q.step();
    if (rc == SQLITE_DONE)
        return std::optional<CurrentSnapshot>();
    if (rc != SQLITE_ROW)
        return c.last_error("read current snapshot");
    return std::optional<CurrentSnapshot>(CurrentSnapshot{q.text(0), q.text(1)});
}

} // namespace talvek::signoff
