// Temporal evidence checks: a versioned JSON model and requirement in, a result record out.
// Z3 searches for counterexamples and induction proofs; an exact replay over GMP rationals,
// independent of Z3, confirms every trace the record carries.
#pragma once

#include "core/error_code.hpp"
#include "temporal/check/temporal_input.hpp"

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace talvek::temporal {

struct TemporalLimits {
    int max_horizon = 1000;
    int max_states = 64;
    int max_inputs = 64;
    int max_expression_nodes = 4000;
    int solver_timeout_ms = 10000;
};

// code is invalid_input or limit_exceeded; path is a JSON pointer into the input document.
struct InputProblem {
    ErrorCode code;
    std::string path;
    std::string message;
};

// Validates the document against schema v1 and the limits; the first problem wins.
std::variant<TemporalInput, InputProblem> parse_temporal_input(const nlohmann::json& document,
                                                               const TemporalLimits& limits);

// For capabilities and the worker request.
nlohmann::json limits_json(const TemporalLimits& limits);
// Worker side: missing or unusable fields keep their defaults.
TemporalLimits limits_from_json(const nlohmann::json& limits);

// Runs BMC (+ k-induction), the exact replay, and builds the result record. Never throws.
nlohmann::json check_temporal_input(const TemporalInput& input, const TemporalLimits& limits);

// The whole child process: reads one request from `in`, writes the result record or
// {"problem": …} to `out`, and returns the exit code.
int temporal_worker_main(std::istream& in, std::ostream& out);

} // namespace talvek::temporal
