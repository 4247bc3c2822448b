// The synthesis request: the claim it is for and the stopping kinematics as exact rationals.
#pragma once

#include "graph/graph_validation.hpp"

#include <gmpxx.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace talvek::formal {

// Units as in the names; `brake_accel_limit` may carry either sign (its magnitude is used).
struct Kinematics {
    mpq_class v0_kph;
    mpq_class obstacle_distance_m;
    mpq_class can_latency_ms;
    mpq_class sensor_latency_ms;
    mpq_class brake_delay_ms;
    mpq_class friction_mu;
    mpq_class brake_accel_limit;
    mpq_class required_margin_m;
};

struct EnvelopeRequest {
    std::string node_id;
    Kinematics kinematics;
};

struct ParsedEnvelopeRequest {
    std::optional<EnvelopeRequest> request;
    std::vector<graph::Issue> issues; // non-empty exactly when request is empty
};

// Every field is required. Refused (one issue per field, located under "body"): values that are
// not numbers or exact texts, values beyond binary64, a negative speed or latency, a friction
// that is not positive, a zero brake limit (no deceleration at all).
ParsedEnvelopeRequest parse_envelope_request(const nlohmann::json& body);

} // namespace talvek::formal
