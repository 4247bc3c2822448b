// The result record a check hands back: verdicts, scope, applicability, timings and the trace.
#pragma once

#include "temporal/check/replay.hpp"
#include "temporal/check/temporal_input.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::temporal {

struct Verdicts {
    std::string semantic_result = "unknown"; // proved | holds_to_horizon | violated | unknown
    std::string solver_status = "unknown";   // unsat | sat | unknown | timeout
    std::string checker_status = "not_run";  // replay_confirmed | replay_mismatch | sample_replayed
    std::string scope;
    std::string reason_code;
    std::string message;
    int k = 0; // induction depth tried or proved at; 0 when none ran
    std::optional<int> violation_tick;
};

struct Timings {
    double encode_ms = 0;
    double solve_ms = 0;
    double replay_ms = 0;
    double total_ms = 0;
};

// One observation per tick of `run` (up to `last_tick`), with the monitor's verdicts.
nlohmann::json trace_json(const TemporalInput& input, const Trace& run, int last_tick);

nlohmann::json result_record(const TemporalInput& input, const Verdicts& verdicts,
                             const Timings& timings, nlohmann::json observations);

std::string bounded_scope(int horizon);

} // namespace talvek::temporal
