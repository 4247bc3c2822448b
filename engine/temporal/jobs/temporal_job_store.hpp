// Rows of the temporal_jobs table. Callers run these inside a Database transaction; every
// function reports SQLite failures as errors.
#pragma once

#include "store/sqlite_connection.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvek::temporal {

struct TemporalJobRow {
    std::string job_id;
    std::string project_id;
    std::string idempotency_key;
    std::string request_digest;
    std::int64_t generation = 0;
    std::string state; // queued, running, succeeded, failed, cancelled
    std::string reason_code;
    std::string pin_snapshot_id;
    std::string pin_graph_digest;
    std::string pin_node_id;
    std::int64_t pin_revision = 1;
    std::string pin_node_digest;
    std::string consumers; // JSON list of goal ids
    std::string input_json;
    std::string result_digest;                       // empty until a result exists
    std::string created_at, started_at, finished_at; // empty until reached
};

// How a job ends: its final state and reason, and the result record (with its digest).
struct JobEnding {
    std::string state;
    std::string reason_code;
    std::string result_json;
    std::string result_digest;
    std::string finished_at;
};

Status insert_job(store::Connection& c, const TemporalJobRow& row);
// Rows read without input and result unless asked for: listings stay small.
Result<std::optional<TemporalJobRow>> find_job(store::Connection& c, const std::string& project_id,
                                               const std::string& job_id, bool with_input = false);
Result<std::optional<TemporalJobRow>>
find_job_by_key(store::Connection& c, const std::string& project_id, const std::string& key);
Result<std::vector<TemporalJobRow>> project_jobs(store::Connection& c,
                                                 const std::string& project_id); // oldest first
Result<std::optional<std::string>> job_result(store::Connection& c, const std::string& project_id,
                                              const std::string& job_id);

// queued -> running; false when the job is no longer queued (cancelled meanwhile).
Result<bool> mark_running(store::Connection& c, const std::string& job_id,
                          const std::string& started_at);
// Ends the job when its state is `from` (or either unfinished state when `from` is empty);
// false when it was not.
Result<bool> end_job(store::Connection& c, const std::string& job_id, const std::string& from,
                     const JobEnding& ending);
struct JobKey {
    std::string project_id;
    std::string job_id;
};
// The jobs in `state`, oldest first, across every project.
Result<std::vector<JobKey>> jobs_in_state(store::Connection& c, const std::string& state);

// The project's newest snapshot id; empty when it has none.
Result<std::string> current_snapshot_id(store::Connection& c, const std::string& project_id);

} // namespace talvek::temporal
