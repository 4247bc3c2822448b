/*
 * Holds the ordered schema steps and applies those a database lacks, using SQLite's user_version
 * as the count of steps already applied. migrate reads that count and refuses a database whose
 * count exceeds the list. It then runs each remaining step together with its version bump inside
 * one BEGIN IMMEDIATE..COMMIT, so a step and its version number commit or fail together.
 * latest_schema_version is the list's length, so appending a step raises it and makes migrate
 * apply it to every older database.
 */
#include "store/migrations.hpp"

#include <string>
#include <vector>

namespace talvek::store {
namespace {

// Each entry moves the schema from version i to i + 1. Never edit a shipped entry; append.
const std::vector<std::string>& steps() {
    // A function-local static, built once on first call. Entry v holds the SQL that takes the
    // schema from version v to v + 1, so with five entries the newest version is 5.
    static const std::vector<std::string> all = {
        R"sql(
CREATE TABLE projects (
  seq        INTEGER PRIMARY KEY AUTOINCREMENT,
  project_id TEXT NOT NULL UNIQUE,
  title      TEXT NOT NULL,
  sector     TEXT NOT NULL,
  created_at TEXT NOT NULL,
  revision   INTEGER NOT NULL CHECK (revision >= 1)
);
CREATE TABLE sources (
  seq        INTEGER PRIMARY KEY AUTOINCREMENT,
  project_id TEXT NOT NULL REFERENCES projects(project_id),
  source_id  TEXT NOT NULL,
  record     TEXT NOT NULL,
  UNIQUE (project_id, source_id)
);
CREATE TABLE snapshots (
  seq          INTEGER PRIMARY KEY AUTOINCREMENT,
  project_id   TEXT NOT NULL REFERENCES projects(project_id),
  snapshot_id  TEXT NOT NULL,
  graph_digest TEXT NOT NULL,
  record       TEXT NOT NULL,
  UNIQUE (project_id, snapshot_id)
);
CREATE TABLE runs (
  seq        INTEGER PRIMARY KEY AUTOINCREMENT,
  project_id TEXT NOT NULL REFERENCES projects(project_id),
  run_id     TEXT NOT NULL UNIQUE,
  record     TEXT NOT NULL
);
CREATE TABLE artifacts (
  run_id      TEXT PRIMARY KEY REFERENCES runs(run_id),
  media_type  TEXT NOT NULL,
  digest      TEXT NOT NULL,
  byte_length INTEGER NOT NULL,
  content     BLOB NOT NULL
);
CREATE INDEX runs_by_project ON runs(project_id, seq);
)sql",
        // The built-in personas are the engine's first users; real accounts are added as rows.
        R"sql(
CREATE TABLE users (
  user_id      TEXT PRIMARY KEY,
  username     TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  email        TEXT NOT NULL,
  role_id      TEXT NOT NULL CHECK (role_id IN ('viewer', 'editor', 'approver', 'admin')),
  is_active    INTEGER NOT NULL DEFAULT 1,
  created_at   TEXT NOT NULL
);
INSERT INTO users(user_id, username, display_name, email, role_id, is_active, created_at) VALUES
  ('usr_admin', 'admin', 'Sistem Yöneticisi (Admin)', 'admin@quorvelin.example', 'admin', 1,
   '2026-09-16T00:00:00Z'),
  ('usr_assessor', 'e.vogt', 'Dr. Elena Vogt (Assessor)', 'elena.vogt@quorvelin.example',
   'approver', 1, '2026-09-16T00:00:00Z'),
  ('usr_engineer', 'm.aydin', 'Mert Aydın (FuSa Eng.)', 'mert.aydin@quorvelin.example', 'editor',
   1, '2026-09-16T00:00:00Z'),
  ('usr_auditor', 'auditor.guest', 'TÜV Denetçi (Auditor)', 'auditor.guest@quorvelin.example',
   'viewer', 1, '2026-09-16T00:00:00Z');
)sql",
        // Sign-off: one policy per project and node, and the append-only hash-chained ledger
        // of every accepted decision. Triggers keep the ledger append-only for every writer.
        R"sql(
CREATE TABLE signoff_policies (
  project_id             TEXT NOT NULL REFERENCES projects(project_id),
  node_id                TEXT NOT NULL,
  policy_id              TEXT NOT NULL UNIQUE,
  min_view_role          TEXT NOT NULL,
  min_edit_role          TEXT NOT NULL,
  min_approve_role       TEXT NOT NULL,
  policy_generation      INTEGER NOT NULL CHECK (policy_generation >= 1),
  current_signoff_status TEXT NOT NULL,
  last_editor_user_id    TEXT,
  last_signoff_user_id   TEXT,
  last_signoff_timestamp TEXT,
  created_at             TEXT NOT NULL,
  updated_at             TEXT NOT NULL,
  updated_by             TEXT NOT NULL,
  snapshot_id            TEXT NOT NULL,
  snapshot_digest        TEXT NOT NULL,
  node_content_digest    TEXT NOT NULL,
  PRIMARY KEY (project_id, node_id)
);
CREATE TABLE audit_ledger (
  log_id          INTEGER PRIMARY KEY,
  project_id      TEXT NOT NULL REFERENCES projects(project_id),
  node_id         TEXT NOT NULL,
  entry           TEXT NOT NULL,
  previous_digest TEXT NOT NULL,
  entry_digest    TEXT NOT NULL
);
CREATE INDEX audit_ledger_by_project ON audit_ledger(project_id, log_id);
CREATE INDEX audit_ledger_by_node ON audit_ledger(project_id, node_id, log_id);
CREATE TRIGGER audit_ledger_no_update BEFORE UPDATE ON audit_ledger
BEGIN SELECT RAISE(ABORT, 'the audit ledger is append-only'); END;
CREATE TRIGGER audit_ledger_no_delete BEFORE DELETE ON audit_ledger
BEGIN SELECT RAISE(ABORT, 'the audit ledger is append-only'); END;
)sql",
        // Temporal evidence jobs: each pinned to a snapshot and a solution node, kept with its
        // input and, once finished, its result record.
        R"sql(
CREATE TABLE temporal_jobs (
  seq             INTEGER PRIMARY KEY AUTOINCREMENT,
  job_id          TEXT NOT NULL UNIQUE,
  project_id      TEXT NOT NULL REFERENCES projects(project_id),
  idempotency_key TEXT NOT NULL,
  request_digest  TEXT NOT NULL,
  generation      INTEGER NOT NULL,
  state           TEXT NOT NULL
                  CHECK (state IN ('queued', 'running', 'succeeded', 'failed', 'cancelled')),
  reason_code     TEXT NOT NULL DEFAULT '',
  pin_snapshot_id TEXT NOT NULL,
  pin_graph_digest TEXT NOT NULL,
  pin_node_id     TEXT NOT NULL,
  pin_revision    INTEGER NOT NULL,
  pin_node_digest TEXT NOT NULL,
  consumers       TEXT NOT NULL,
  input_json      TEXT NOT NULL,
  result_json     TEXT,
  result_digest   TEXT,
  created_at      TEXT NOT NULL,
  started_at      TEXT,
  finished_at     TEXT,
  UNIQUE (project_id, idempotency_key)
);
CREATE INDEX temporal_jobs_by_project ON temporal_jobs(project_id, seq);
CREATE INDEX temporal_jobs_by_state ON temporal_jobs(state, seq);
)sql",
        // The outline of a snapshot's argument, written at import, so that a run or a job
        // submission after a start reads a small block rather than the whole record. Snapshots
        // stored before it have none and are read from their record.
        R"sql(
CREATE TABLE snapshot_outlines (
  snapshot_seq INTEGER PRIMARY KEY REFERENCES snapshots(seq),
  outline      BLOB NOT NULL
);
)sql",
    };
    // Returned by reference: callers index it and count it without copying the SQL texts.
    return all;
}

// A fresh database reports user_version 0, so every step runs for it. A failure to get the row
// becomes the connection's last error, labelled with this read.
Result<int> user_version(Connection& connection) {
    Statement query(connection.handle(), "PRAGMA user_version");
    if (query.step() != SQLITE_ROW)
        return connection.last_error("read user_version");
    return static_cast<int>(query.integer(0));
}

} // namespace

// The version equals the number of steps: with five steps, a fully migrated database has
// user_version 5.
int latest_schema_version() {
    return static_cast<int>(steps().size());
}

// A database already at the latest version runs no step and returns success.
Status migrate(Connection& connection) {
    auto version = user_version(connection);
    if (!version)
        return version.error();
    // Checked before anything is written, so a database from a newer engine is left exactly as
    // found.
    if (*version > latest_schema_version()) {
        return Error{ErrorCode::store_version, "database schema version " +
                                                   std::to_string(*version) +
                                                   " is newer than this engine supports"};
    }
    // Starts at the stored version. A database at 3 runs steps[3] and steps[4], ending at 5.
    for (int v = *version; v < latest_schema_version(); ++v) {
        // The step's SQL and the user_version bump sit between one BEGIN IMMEDIATE and COMMIT, so
        // a failed step never leaves a version number claiming it was applied.
        const std::string sql = "BEGIN IMMEDIATE;" + steps()[static_cast<std::size_t>(v)] +
                                "PRAGMA user_version=" + std::to_string(v + 1) + ";COMMIT;";
        auto status = connection.exec(sql);
        if (!status) {
            // Execution of the combined text can stop after BEGIN has run, leaving a transaction
            // open with part of the step applied. ROLLBACK discards it, and its own result is
            // ignored for the case where no transaction was open.
            connection.exec("ROLLBACK");
            // The message names the version the step was to reach. A fresh database failing its
            // first step reports version 1.
            return Error{ErrorCode::store, "migration to schema version " + std::to_string(v + 1) +
                                               " failed: " + status.error().message};
        }
    }
    return ok_status();
}

} // namespace talvek::store
