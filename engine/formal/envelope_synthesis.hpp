// Envelope synthesis: the Z3 producer proposes, the exact checker decides, and the answer says
// which of the two said what.
#pragma once

#include "formal/envelope_request.hpp"
#include "core/result.hpp"
#include "formal/z3_producer.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace talvek::formal {

struct SynthesizedParameters {
    std::optional<double> v_safe_max_kph;   // rounded down to 0.1 km/h
    std::optional<double> t_latency_max_ms; // rounded down to 0.1 ms; none when unbounded
    std::optional<double> a_required_ms2;   // negative, magnitude rounded up to 0.01 m/s²
    bool remediable = false;
    std::string remediation_strategy;
};

struct CandidateCheck {
    std::string status; // "accepted" or "rejected"
    std::string reason; // when rejected
};

struct EnvelopeResult {
    bool is_safe = false;
    double current_margin = 0;
    double stopping_distance_m = 0;
    double reaction_distance_m = 0;
    double braking_distance_m = 0;
    double effective_decel_ms2 = 0;
    SynthesizedParameters synthesized;
    CandidateCheck current_check;
    std::map<std::string, CandidateCheck> candidate_checks; // "speed", "latency", "deceleration"
    std::string model_hash;
    std::string proof_hash;
    std::string unsat_core_or_proof;
    double solver_time_ms = 0;
    std::vector<std::string> logs;
};

// Fails only when the answer's figures do not fit binary64 (absurd speeds or distances); every
// solver outcome, the time limit included, is an answer.
Result<EnvelopeResult> synthesize_envelope(const EnvelopeRequest& request,
                                           const ProducerOptions& options = {});

nlohmann::json envelope_json(const EnvelopeResult& result);

} // namespace talvek::formal
