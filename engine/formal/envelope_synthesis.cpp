/*
 * Computes the envelope answer for one request. Exact stopping figures come from the kinematics, a
 * Z3 producer run proposes speed, latency and deceleration candidates, and the exact checker
 * judges the current input and each candidate. Each candidate is first rounded to the binary64
 * value the answer will carry and is checked as that value. The checker's verdicts, not Z3's, set
 * is_safe and remediable. Two SHA-256 digests tie the answer to the checker report and to the SMT
 * text, and the log texts are built last because they read the filled result.
 */
#include "formal/envelope_synthesis.hpp"

#include "common/digest.hpp"
#include "formal/envelope_text.hpp"
#include "formal/exact_checker.hpp"
#include "formal/exact_number.hpp"
#include "common/rational.hpp"

#include <cmath>

namespace talvek::formal {
namespace {

CandidateCheck as_check(const CheckVerdict& verdict) {
    return CandidateCheck{verdict.accepted ? "accepted" : "rejected", verdict.reason};
}

// Only the four distances are tested. Failing here makes synthesize_envelope return an error
// before any solver work, for example when a huge v0_kph gives a braking distance whose nearest
// double is infinite.
bool fits_binary64(const StoppingFigures& f) {
    for (const mpq_class* v : {&f.margin_m, &f.stopping_m, &f.reaction_m, &f.braking_m})
        if (!std::isfinite(nearest_double(*v)))
            return false;
    return true;
}

// A candidate is checked as the binary64 number the answer carries, not as the solver's value.
struct Checked {
    std::optional<double> value;
    std::optional<CheckVerdict> verdict;
};

// Any kind other than candidate gives an empty Checked, so both the reported value and the verdict
// stay absent.
Checked check_speed_objective(const Kinematics& k, const ObjectiveResult& r) {
    if (r.kind != ObjectiveResult::Kind::candidate)
        return {};
    const double v = nearest_double(r.candidate);
    return {v, check_speed(k, mpq_class(v))};
}

Checked check_latency_objective(const Kinematics& k, const ObjectiveResult& r) {
    if (r.kind != ObjectiveResult::Kind::candidate)
        return {};
    const double t = nearest_double(r.candidate);
    return {t, check_latency(k, mpq_class(t))};
}

// Reported negative, as a deceleration; a standstill needs none (0).
Checked check_decel_objective(const Kinematics& k, const ObjectiveResult& r) {
    // An unbounded deceleration objective is reported as 0 and checked as 0; check_deceleration
    // accepts zero only when v0_kph is 0 and the margin holds.
    if (r.kind == ObjectiveResult::Kind::unbounded)
        return {0.0, check_deceleration(k, 0)};
    if (r.kind != ObjectiveResult::Kind::candidate)
        return {};
    // The solver's candidate is negated to the answer's sign; check_deceleration takes the
    // absolute value again, so the sign does not affect the verdict.
    const double a = -nearest_double(r.candidate);
    return {a, check_deceleration(k, mpq_class(a))};
}

// The report lists the exact inputs, the current verdict, and one line per objective in the order
// speed, latency, deceleration. Its digest becomes proof_hash, so any change to this text changes
// every proof hash.
std::string checker_report(const Kinematics& k, const CheckVerdict& current, const Checked& speed,
                           const Checked& latency, const Checked& decel) {
    std::string report = "talvek exact-rational checker 1\ninput";
    const std::pair<const char*, const mpq_class*> fields[] = {
        {"v0_kph", &k.v0_kph},
        {"obstacle_distance_m", &k.obstacle_distance_m},
        {"can_latency_ms", &k.can_latency_ms},
        {"sensor_latency_ms", &k.sensor_latency_ms},
        {"brake_delay_ms", &k.brake_delay_ms},
        {"friction_mu", &k.friction_mu},
        {"brake_accel_limit", &k.brake_accel_limit},
        {"required_margin_m", &k.required_margin_m}};
    for (const auto& [name, value] : fields)
        report += std::string(" ") + name + "=" + rational_text(*value);
    report += "\n" + current.summary + "\n";
    for (const Checked* c : {&speed, &latency, &decel})
        report += (c->verdict ? c->verdict->summary : std::string("no candidate")) + "\n";
    return report;
}

} // namespace

Result<EnvelopeResult> synthesize_envelope(const EnvelopeRequest& request,
                                           const ProducerOptions& options) {
    const Kinematics& k = request.kinematics;
    const StoppingFigures figures = stopping_figures(k);
    // This is the only error path. Every solver outcome after this point still produces an answer.
    if (!fits_binary64(figures))
        return Error{ErrorCode::invalid_input, "the stopping distance of these kinematics exceeds binary64"};

    EnvelopeResult out;
    out.current_margin = nearest_double(figures.margin_m);
    out.stopping_distance_m = nearest_double(figures.stopping_m);
    out.reaction_distance_m = nearest_double(figures.reaction_m);
    out.braking_distance_m = nearest_double(figures.braking_m);
    out.effective_decel_ms2 = -nearest_double(figures.decel_ms2);

    const ProducerReport producer = produce_envelope(k, options);
    const CheckVerdict current = check_current(k);
    out.current_check = as_check(current);
    // The checker alone decides safety; a disagreement from Z3 appears only as a log line.
    out.is_safe = current.accepted; // Z3 agrees, or the logs say that it did not

    const Checked speed = check_speed_objective(k, producer.speed_kph);
    const Checked latency = check_latency_objective(k, producer.latency_ms);
    const Checked decel = check_decel_objective(k, producer.decel_ms2);
    const std::pair<const char*, const Checked*> candidates[] = {
        {"speed", &speed}, {"latency", &latency}, {"deceleration", &decel}};
    for (const auto& [name, checked] : candidates)
        if (checked->verdict)
            out.candidate_checks[name] = as_check(*checked->verdict);

    const bool decided = producer.gave_up.empty();
    SynthesizedParameters& params = out.synthesized;
    params.v_safe_max_kph = speed.value;
    params.t_latency_max_ms = latency.value;
    params.a_required_ms2 = decel.value;
    // remediable needs a producer run with no give-up and an accepted speed candidate above 0. A
    // candidate of exactly 0 km/h means only standstill keeps the margin, so nothing is
    // remediable.
    params.remediable = decided && speed.verdict && speed.verdict->accepted && *speed.value > 0;

    const std::string report = checker_report(k, current, speed, latency, decel);
    out.proof_hash = sha256_hex(report);
    out.model_hash = sha256_hex(producer.smt_text);
    out.unsat_core_or_proof = producer.certificate;
    // Rounds to two decimals, e.g. 12.3456 ms becomes 12.35.
    out.solver_time_ms = std::round(producer.solver_ms * 100) / 100;

    // LogInputs holds references to these locals and to out. Both text builders read the figures,
    // synthesized values, proof_hash and solver time already set above, so they must run after
    // those assignments.
    const LogInputs inputs{request,       figures,         producer,      current,
                           speed.verdict, latency.verdict, decel.verdict, out};
    params.remediation_strategy = remediation_strategy(inputs);
    out.logs = synthesis_logs(inputs);
    return out;
}

} // namespace talvek::formal
