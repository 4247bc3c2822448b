/*
 * Runs the bounded solver check over ticks 0 to the horizon and then checks the solver's answer
 * without Z3. A sat answer has its failing run replayed exactly. An unsat answer gets one exact
 * sample run that must itself keep the requirement. For a prove_invariant request that still holds
 * to the horizon, k-induction follows, using the same leased Z3 context and the same SolverClock
 * as the bounded check. Each step fills the shared Verdicts and Timings. check_temporal_input
 * wraps the steps, turns any exception into a failed verdict, and builds the result record from
 * the verdicts, the timings and the returned trace observations.
 */
#include "formal/z3_context_pool.hpp"
#include "temporal/check/result_record.hpp"
#include "temporal/check/solver_queries.hpp"
#include "temporal/check/temporal_check.hpp"

namespace talvek::temporal {
namespace {

using Clock = std::chrono::steady_clock;

// Elapsed wall time in milliseconds as a double, so sub-millisecond fractions are kept.
double since_ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Z3's failing run is only reported as confirmed when the exact replay reproduces it.
nlohmann::json confirm_counterexample(const TemporalInput& input, const BoundedOutcome& bounded,
                                      Verdicts& v) {
    // The sat verdict is set up front with replay_mismatch as the checker status. Only the
    // confirmed and not-run branches overwrite it, so the final mismatch path needs no assignment
    // of its own.
    v.solver_status = "sat";
    v.semantic_result = "violated";
    v.reason_code = "counterexample";
    v.checker_status = "replay_mismatch";
    if (!bounded.run || !bounded.claimed_violation) {
        // An irrational (algebraic) value has no exact rational replay: nothing was checked.
        v.checker_status = "not_run";
        v.message = "the solver's run holds a value that is not a rational number";
        return nlohmann::json::array();
    }
    // Replays the solver's run in exact arithmetic and checks the failure at the tick the solver
    // claimed.
    const ReplayReport replay =
        replay_counterexample(input, *bounded.run, *bounded.claimed_violation);
    if (replay.verdict == ReplayVerdict::confirmed) {
        v.checker_status = "replay_confirmed";
        v.violation_tick = replay.violation_tick;
        v.message = "the requirement fails at tick " + std::to_string(*replay.violation_tick);
        // The trace stops at the confirmed failing tick.
        return trace_json(input, *bounded.run, *replay.violation_tick);
    }
    // Without a confirmation, the record still carries the tick the solver claimed, for the
    // not-run and mismatch cases below.
    v.violation_tick = bounded.claimed_violation;
    // The run was too large to replay, so nothing was contradicted: this is not_run rather than a
    // mismatch.
    if (replay.verdict == ReplayVerdict::too_large) {
        v.checker_status = "not_run";
        v.message = "the solver's run could not be replayed: " + replay.message;
        return trace_json(input, *bounded.run, *bounded.claimed_violation);
    }
    v.message = "the exact replay does not reproduce the solver's run: " + replay.message;
    // A mismatch has no confirmed tick, so the trace covers the whole horizon.
    return trace_json(input, *bounded.run, input.horizon);
}

// No failing run within the horizon: one exact sample run shows what the model does, and must
// itself keep the requirement or the solver's answer is wrong.
nlohmann::json sample_run(const TemporalInput& input, Verdicts& v) {
    // The sample run uses every input at its lowest value, as the mismatch message below states.
    const Trace run = simulate(input, lowest_inputs(input));
    const RequirementWatch watch = watch_requirement(input, run);
    v.solver_status = "unsat";
    v.semantic_result = "holds_to_horizon";
    v.message = "no run fails the requirement within ticks 0.." + std::to_string(input.horizon);
    // The solver said no run fails, yet this concrete run does. The solver's answer cannot be
    // trusted, so the result becomes unknown.
    if (watch.first_failure) {
        v.semantic_result = "unknown";
        v.checker_status = "replay_mismatch";
        v.violation_tick = watch.first_failure;
        v.message = "the solver found no failing run, yet the exact replay with every input at "
                    "its lowest value fails at tick " +
                    std::to_string(*watch.first_failure);
    } else if (run.size() <= static_cast<std::size_t>(input.horizon)) {
        v.checker_status = "not_run";
        v.message += "; the exact sample run stopped at tick " + std::to_string(run.size()) +
                     ", where its values grew past " + std::to_string(kMaxExactBits) + " bits";
    } else {
        // The run reached the horizon and kept the requirement, so it agrees with the solver.
        v.checker_status = "sample_replayed";
    }
    return trace_json(input, run, input.horizon);
}

void try_induction(z3::context& context, const TemporalInput& input, SolverClock& clock,
                   Verdicts& v) {
    // k is recorded whatever the outcome, so a timeout or an inconclusive result still shows how
    // far the induction got.
    const InductionOutcome induction = prove_by_induction(context, input, clock);
    v.k = induction.k;
    // Unsat means no counterexample to the induction step, so the scope widens from the bounded
    // horizon to every run.
    if (induction.answer == Answer::unsat) {
        v.semantic_result = "proved";
        v.scope = "unbounded: k-induction at k=" + std::to_string(induction.k);
        v.message = "the invariant holds on every run: k-induction succeeds at k=" +
                    std::to_string(induction.k);
    } else if (induction.answer == Answer::timeout) {
        v.solver_status = "timeout";
        v.reason_code = "solver_timeout";
        v.message += "; k-induction ran out of time at k=" + std::to_string(induction.k);
    } else {
        // Sat means the step found a counterexample that may be unreachable, so the invariant is
        // not disproved. Any other answer reports why the solver gave up.
        v.reason_code = "induction_inconclusive";
        v.message += induction.answer == Answer::sat
                         ? "; k-induction up to k=" + std::to_string(induction.k) +
                               " is inconclusive (a stronger invariant_candidate may help)"
                         : "; the solver gave up on k-induction: " + clock.gave_up;
    }
}

nlohmann::json run_check(const TemporalInput& input, const TemporalLimits& limits, Verdicts& v,
                         Timings& timings) {
    // The lease supplies the Z3 context used by both the bounded check and the induction.
    formal::ContextLease lease;
    // One clock serves both solver phases. Its encode and solve times are read only after both are
    // done.
    SolverClock clock = clock_with_limit(limits.solver_timeout_ms);
    const BoundedOutcome bounded = bounded_check(lease.context(), input, clock);
    nlohmann::json observations = nlohmann::json::array();
    // Scope is set before branching so every path carries it. Only a successful induction replaces
    // it.
    v.scope = bounded_scope(input.horizon);
    // replay_ms measures the exact replay or sample run, from after the bounded solve to the end
    // of the branch.
    const auto replay_started = Clock::now();
    if (bounded.answer == Answer::sat) {
        observations = confirm_counterexample(input, bounded, v);
    } else if (bounded.answer == Answer::unsat) {
        observations = sample_run(input, v);
    } else {
        // No answer means no replay: checker_status keeps its default, and an unknown answer
        // leaves reason_code empty.
        v.solver_status = bounded.answer == Answer::timeout ? "timeout" : "unknown";
        v.reason_code = bounded.answer == Answer::timeout ? "solver_timeout" : "";
        v.message = "the solver reached no answer within ticks 0.." +
                    std::to_string(input.horizon) + ": " + clock.gave_up;
    }
    timings.replay_ms = since_ms(replay_started);
    // Induction runs only when the bounded check and the sample agree. A sample that contradicted
    // the solver has already set the result to unknown, which skips it.
    if (v.semantic_result == "holds_to_horizon" && input.operation == Operation::prove_invariant)
        try_induction(lease.context(), input, clock, v);
    timings.encode_ms = clock.encode_ms;
    timings.solve_ms = clock.solve_ms;
    return observations;
}

} // namespace

// Entry point: every input yields a result record, even when the check throws.
nlohmann::json check_temporal_input(const TemporalInput& input, const TemporalLimits& limits) {
    const auto started = Clock::now();
    Verdicts verdicts;
    Timings timings;
    nlohmann::json observations = nlohmann::json::array();
    // The check runs inside a try so that a failure yields a record instead of propagating.
    try {
        observations = run_check(input, limits, verdicts, timings);
    } catch (const std::exception& failure) {
        // Z3 and allocation failures end this check, not the process that runs it.
        verdicts = Verdicts{};
        verdicts.scope = bounded_scope(input.horizon);
        verdicts.message = std::string("the check failed: ") + failure.what();
        observations = nlohmann::json::array();
    }
    // Total time covers the whole check, including a failed one.
    timings.total_ms = since_ms(started);
    return result_record(input, verdicts, timings, std::move(observations));
}

} // namespace talvek::temporal
