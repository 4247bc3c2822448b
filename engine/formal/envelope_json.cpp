// The answer document of a synthesis run.
#include "formal/envelope_synthesis.hpp"

namespace talvek::formal {
namespace {

// Absent values become JSON null rather than being dropped, so every key of synthesized_parameters
// is always present; a missing candidate or a latency with no bound shows up as null.
nlohmann::json optional_number(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// The reason is written only when the status is not "accepted", so an accepted check carries its
// status alone; the reason comes from the checker's verdict.
nlohmann::json check_json(const CandidateCheck& check) {
    nlohmann::json out = {{"status", check.status}};
    if (check.status != "accepted")
        out["reason"] = check.reason;
    return out;
}

} // namespace

// candidate_checks holds only the objectives whose candidate was checked, so it has zero to three
// keys; the other fields copy the result as synthesize_envelope filled it, and trusted is always
// false.
nlohmann::json envelope_json(const EnvelopeResult& r) {
    nlohmann::json candidates = nlohmann::json::object();
    for (const auto& [name, check] : r.candidate_checks)
        candidates[name] = check_json(check);
    const SynthesizedParameters& s = r.synthesized;
    return {
        {"schema_version", "talvek-envelope/0.1"},
        {"scope", "rational_stopping_feasibility_only"},
        {"optimality", "independent_single_objective_reports"},
        {"input_semantics", "exact_binary64_numbers_or_exact_rational_strings"},
        {"is_safe", r.is_safe},
        {"current_margin", r.current_margin},
        {"stopping_distance_m", r.stopping_distance_m},
        {"reaction_distance_m", r.reaction_distance_m},
        {"braking_distance_m", r.braking_distance_m},
        {"effective_decel_ms2", r.effective_decel_ms2},
        {"synthesized_parameters",
         {{"v_safe_max_kph", optional_number(s.v_safe_max_kph)},
          {"t_latency_max_ms", optional_number(s.t_latency_max_ms)},
          {"a_required_ms2", optional_number(s.a_required_ms2)},
          {"remediable", s.remediable},
          {"remediation_strategy", s.remediation_strategy}}},
        {"current_check", check_json(r.current_check)},
        {"candidate_checks", std::move(candidates)},
        {"model_hash", r.model_hash},
        {"proof_hash", r.proof_hash},
        {"unsat_core_or_proof", r.unsat_core_or_proof},
        {"solver_time_ms", r.solver_time_ms},
        {"logs", r.logs},
        {"trusted", false},
    };
}

} // namespace talvek::formal
