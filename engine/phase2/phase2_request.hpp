// The phase-2 simulation request: checked field by field before any model code sees it.
#pragma once

#include "graph/graph_validation.hpp"

#include <gmpxx.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace talvek::phase2 {

inline constexpr const char* kTelemetrySchema = "cp-phase2-telemetry/1";

struct Phase2Request {
    std::string project_id;
    mpq_class initial_angle; // rad
    mpq_class torque_max;    // N m
    bool inject_neural_fault = false;
};

struct ParsedPhase2Request {
    std::optional<Phase2Request> request;
    std::vector<graph::Issue> issues; // each names its field under "body"
};

// Integers must be JSON integers within ±(2^53 − 1) and each fraction reduced with a positive
// denominator, so what the client meant is exactly what is simulated.
ParsedPhase2Request parse_phase2_request(const nlohmann::json& body);

} // namespace talvek::phase2
