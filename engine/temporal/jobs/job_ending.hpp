// How a job ends: from its worker's answer and exit, or without a check (cancelled, engine
// restarted). Every ending carries a result record, so a finished job always explains itself.
#pragma once

#include "temporal/jobs/temporal_job_store.hpp"
#include "temporal/jobs/worker_process.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::temporal {

// A result record for a job that ended without a check result, with `reason_code` and a
// human `message`.
nlohmann::json unchecked_result(const std::string& reason_code, const std::string& message);

// The ending with that record: `state` and `reason_code` as given.
JobEnding ending_without_check(const std::string& state, const std::string& reason_code,
                               const std::string& message, std::string finished_at);

// The ending the worker's answer and exit amount to: its result record (succeeded, or failed
// on a solver timeout), its input problem, or a failure when it crashed, overran or answered
// something unreadable.
JobEnding ending_from_worker(const WorkerExchange& exchange, const WorkerExit& exit,
                             std::string finished_at);

} // namespace talvek::temporal
