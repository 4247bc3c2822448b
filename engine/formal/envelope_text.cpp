/*
 * Builds the human-readable texts of a synthesis answer from a LogInputs bundle. synthesis_logs
 * writes fixed header lines about the encoding and the inputs, then one group each for the current
 * input, speed, latency and deceleration, then a closing digest line. The bracketed markers at the
 * start of the lines are what the panel colours by. remediation_strategy picks one guidance
 * sentence from the solver state, remediable and is_safe. Both read the already filled
 * EnvelopeResult, and they dereference a candidate value only where its matching verdict exists.
 */
#include "formal/envelope_text.hpp"

#include "formal/exact_number.hpp"

namespace talvek::formal {
namespace {

// Both overloads print through decimal_text with a fixed number of places. The double overload
// first converts its value exactly to a rational, so the printed number is the binary64 value the
// answer carries.
std::string fixed(double value, int places) {
    return decimal_text(mpq_class(value), places);
}

std::string fixed(const mpq_class& value, int places) {
    return decimal_text(value, places);
}

std::string verdict_word(const CheckVerdict& v) {
    return v.accepted ? "checker accepted" : "checker rejected: " + v.reason;
}

// What Z3 said about one grid step beyond the candidate.
std::string beyond_word(const ObjectiveResult& r) {
    // Only sat and unsat produce a phrase; unknown yields an empty string, so the enclosing text
    // simply leaves out Z3's view of the next step.
    switch (r.beyond) {
    case SolverAnswer::unsat:
        return "Z3: one step further UNSAT; ";
    case SolverAnswer::sat:
        return "Z3: one step further still SAT; ";
    case SolverAnswer::unknown:
        break;
    }
    return "";
}

void current_lines(const LogInputs& in, std::vector<std::string>& logs) {
    const ProducerReport& p = in.producer;
    const Kinematics& k = in.request.kinematics;
    if (p.current == SolverAnswer::sat) {
        logs.push_back("Model SAT: the input keeps the required margin");
    } else if (p.current == SolverAnswer::unsat) {
        // Core names are joined with single spaces; an empty core leaves the line ending after the
        // colon.
        std::string core;
        for (const auto& name : p.unsat_core)
            core += (core.empty() ? "" : " ") + name;
        logs.push_back("[Z3 SMT] Current input UNSAT; unsat core: " + core);
    } else {
        logs.push_back("[Z3 SMT] Current input left undecided by the solver");
    }
    const bool decided = p.current != SolverAnswer::unknown;
    // A disagreement is logged only when Z3 decided; the margin lines below always follow the
    // checker, matching is_safe.
    if (decided && (p.current == SolverAnswer::sat) != in.current.accepted)
        logs.push_back("[ERROR] Z3 and the exact checker disagree on the current input; the "
                       "checker's verdict is reported");
    const std::string margin = fixed(in.figures.margin_m, 2) + " m";
    const std::string required = fixed(k.required_margin_m, 2) + " m";
    if (in.current.accepted)
        logs.push_back("Invariant satisfied: exact margin " + margin + " >= " + required +
                       " (checker accepted the current input)");
    else
        logs.push_back("Invariant breached: exact margin " + margin + " < " + required +
                       " (checker rejected the current input)");
}

// Nothing is logged when the objective is unknown. For a candidate, synthesize_envelope has set
// both in.speed and v_safe_max_kph, so both can be dereferenced.
void speed_lines(const LogInputs& in, std::vector<std::string>& logs) {
    const ObjectiveResult& r = in.producer.speed_kph;
    const Kinematics& k = in.request.kinematics;
    if (r.kind == ObjectiveResult::Kind::unknown)
        return;
    const auto& v = in.result.synthesized.v_safe_max_kph;
    if (r.kind == ObjectiveResult::Kind::candidate) {
        logs.push_back("Model SAT: margin equals " + fixed(k.required_margin_m, 2) +
                       " m at v0 = " + r.boundary + " km/h");
        if (in.speed->accepted)
            logs.push_back("Synthesized v_max <= " + fixed(*v, 1) +
                           " km/h (largest 0.1 km/h step keeping the margin; " + beyond_word(r) +
                           verdict_word(*in.speed) + ")");
        else
            logs.push_back("[Z3 SMT] Speed candidate " + fixed(*v, 1) +
                           " km/h: " + verdict_word(*in.speed));
    }
    // An accepted candidate at 0 km/h or below counts the same as no candidate at all: only
    // standstill keeps the margin, so the unrepairable line is written.
    const bool standstill_only =
        r.kind == ObjectiveResult::Kind::candidate && in.speed->accepted && *v <= 0;
    if (r.kind == ObjectiveResult::Kind::none || standstill_only)
        logs.push_back("UNREPAIRABLE_VIOLATION: no positive speed keeps the " +
                       fixed(k.required_margin_m, 2) + " m margin before the obstacle at " +
                       fixed(k.obstacle_distance_m, 2) + " m");
}

// Each objective kind gives at most one line; unknown writes nothing.
void latency_lines(const LogInputs& in, std::vector<std::string>& logs) {
    const ObjectiveResult& r = in.producer.latency_ms;
    const std::string speed = fixed(in.request.kinematics.v0_kph, 1) + " km/h";
    switch (r.kind) {
    case ObjectiveResult::Kind::candidate: {
        const std::string t = fixed(*in.result.synthesized.t_latency_max_ms, 1);
        if (in.latency->accepted)
            logs.push_back("Synthesized t_filter_max <= " + t + " ms total latency at " + speed +
                           " (boundary " + r.boundary + " ms; " + beyond_word(r) +
                           verdict_word(*in.latency) + ")");
        else
            logs.push_back("[Z3 SMT] Latency candidate " + t + " ms: " + verdict_word(*in.latency));
        break;
    }
    case ObjectiveResult::Kind::unbounded:
        logs.push_back("[Z3 SMT] At " + speed + " every latency keeps the margin");
        break;
    case ObjectiveResult::Kind::none:
        logs.push_back("[Z3 SMT] No latency keeps the margin at " + speed +
                       ": the braking distance alone is too long");
        break;
    case ObjectiveResult::Kind::unknown:
        break;
    }
}

// The none case is logged without any verdict. Otherwise a line needs a decided kind and a
// verdict, so the unbounded case, which does carry a verdict, prints a_req as zero.
void decel_lines(const LogInputs& in, std::vector<std::string>& logs) {
    const ObjectiveResult& r = in.producer.decel_ms2;
    // effective_decel_ms2 in the result is stored negated, so this limit prints with a minus sign.
    const std::string limit = fixed(in.result.effective_decel_ms2, 2) + " m/s²";
    if (r.kind == ObjectiveResult::Kind::none) {
        logs.push_back("Deceleration boundary: none; the reaction distance alone uses up the "
                       "margin (adhesion limit " +
                       limit + ")");
        return;
    }
    if (r.kind == ObjectiveResult::Kind::unknown || !in.decel)
        return;
    logs.push_back(
        "Deceleration boundary: a_req = " + fixed(*in.result.synthesized.a_required_ms2, 2) +
        " m/s² (adhesion limit " + limit + "; " + beyond_word(r) + verdict_word(*in.decel) + ")");
}

} // namespace

// The producer version and node_id are inserted exactly as given. The current-input, speed,
// latency and deceleration groups follow in a fixed order.
std::vector<std::string> synthesis_logs(const LogInputs& in) {
    const Kinematics& k = in.request.kinematics;
    std::vector<std::string> logs;
    logs.push_back("[SYSTEM] Bounded envelope producer Z3 " + in.producer.version +
                   " (QF_NRA) with an independent GMP exact-rational checker; trusted=false");
    logs.push_back("[SYSTEM] Target node " + in.request.node_id +
                   ": stopping feasibility only, inputs read as exact rationals");
    logs.push_back("[Z3 SMT] Encoding d_reaction = v*(t_can + t_sensor + t_brake), "
                   "d_brake = v^2/(2*min(mu*9.81, |a_limit|))");
    logs.push_back(
        "[Z3 SMT] v0=" + fixed(k.v0_kph, 3) + " km/h, obstacle=" + fixed(k.obstacle_distance_m, 3) +
        " m, latency=" + fixed(total_latency_ms(k), 1) + " ms, mu=" + fixed(k.friction_mu, 3) +
        ", a_limit=" + fixed(k.brake_accel_limit, 2) +
        " m/s², required margin=" + fixed(k.required_margin_m, 2) + " m");
    logs.push_back("[Z3 SMT] (assert (>= (- d_obstacle_m (+ d_reaction_m d_brake_m)) "
                   "required_margin_m))");
    current_lines(in, logs);
    speed_lines(in, logs);
    latency_lines(in, logs);
    decel_lines(in, logs);
    // A give-up reason is always the last solver line, placed after every objective group.
    if (!in.producer.gave_up.empty())
        logs.push_back("[Z3 SMT] Solver stopped undecided (" + in.producer.gave_up +
                       "); no repair is offered (remediable=false), the current input was "
                       "decided by the exact checker");
    // Shows the first 16 characters of proof_hash, which synthesize_envelope sets before it builds
    // the texts.
    logs.push_back("[SYSTEM] Checker report digest " + in.result.proof_hash.substr(0, 16) +
                   "...; solver time " + fixed(in.result.solver_time_ms, 2) + " ms; trusted=false");
    return logs;
}

// The case order matters. An undecided solver comes first, whatever candidates exist; then the
// non-remediable case; then the safe or unsafe wording.
std::string remediation_strategy(const LogInputs& in) {
    const Kinematics& k = in.request.kinematics;
    const SynthesizedParameters& s = in.result.synthesized;
    const std::string clearance = fixed(k.required_margin_m, 1) + "m clearance";
    if (!in.producer.gave_up.empty())
        return "The solver stopped undecided (time limit or failure); no repair is offered, "
               "whatever candidates it reached.";
    if (!s.remediable)
        return "No positive speed keeps the " + clearance + " to the obstacle at " +
               fixed(k.obstacle_distance_m, 2) + " m.";
    // The latency alternative is offered only for an accepted latency candidate, because
    // t_latency_max_ms may be absent.
    const bool latency_ok = in.latency && in.latency->accepted;
    const std::string speed = fixed(*s.v_safe_max_kph, 1) + " km/h";
    // remediable implies an accepted speed verdict, which exists only together with a speed value,
    // so v_safe_max_kph can be dereferenced above.
    if (in.result.is_safe)
        return "Nominal parameters keep the " + clearance + "; checked envelope up to " + speed +
               (latency_ok ? " or " + fixed(*s.t_latency_max_ms, 1) + " ms total latency" : "") +
               ".";
    return "Clamp nominal speed to " + speed +
           (latency_ok ? " or reduce total latency to " + fixed(*s.t_latency_max_ms, 1) + " ms"
                       : "") +
           " to satisfy " + clearance + ".";
}

} // namespace talvek::formal
