#include "temporal/check/solver_queries.hpp"

#include "temporal/check/z3_unrolling.hpp"

namespace talvek::temporal {
namespace {

using Clock = std::chrono::steady_clock;

double elapsed_ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// One query against what is left of the deadline; an interrupted query is a timeout.
Answer decide(z3::solver& solver, SolverClock& clock) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.deadline - Clock::now());
    if (left.count() <= 0) {
        clock.gave_up = "time limit reached";
        return Answer::timeout;
    }
    z3::params params(solver.ctx());
    params.set("timeout", static_cast<unsigned>(left.count()));
    solver.set(params);
    const auto started = Clock::now();
    const z3::check_result result = solver.check();
    clock.solve_ms += elapsed_ms(started);
    if (result == z3::sat)
        return Answer::sat;
    if (result == z3::unsat)
        return Answer::unsat;
    const std::string reason = solver.reason_unknown();
    clock.gave_up = reason;
    const bool interrupted = reason.find("timeout") != std::string::npos ||
                             reason.find("canceled") != std::string::npos ||
                             Clock::now() >= clock.deadline;
    return interrupted ? Answer::timeout : Answer::unknown;
}

// Eliminating the per-tick state equalities before search makes the unrolled checks several
// times faster than the default solver on the same terms.
z3::solver solver_for(z3::context& context, const Unrolling& unrolling) {
    z3::solver solver = (z3::tactic(context, "simplify") & z3::tactic(context, "propagate-values") &
                         z3::tactic(context, "solve-eqs") & z3::tactic(context, "smt"))
                            .mk_solver();
    solver.add(unrolling.constraints());
    return solver;
}

// Does some run from the initial state break the strengthened invariant at `tick`?
Answer base_case(z3::context& context, const TemporalInput& input, int tick, SolverClock& clock) {
    const auto started = Clock::now();
    Unrolling run(context, input, true);
    run.extend_to(tick);
    z3::solver solver = solver_for(context, run);
    solver.add(!run.strengthened_at(tick));
    clock.encode_ms += elapsed_ms(started);
    return decide(solver, clock);
}

// From any k consecutive ticks where it holds, can the next one break it?
Answer step_case(z3::context& context, const TemporalInput& input, int k, SolverClock& clock) {
    const auto started = Clock::now();
    Unrolling run(context, input, false);
    run.extend_to(k);
    z3::solver solver = solver_for(context, run);
    for (int t = 0; t < k; ++t)
        solver.add(run.strengthened_at(t));
    solver.add(!run.strengthened_at(k));
    clock.encode_ms += elapsed_ms(started);
    return decide(solver, clock);
}

} // namespace

SolverClock clock_with_limit(int solver_timeout_ms) {
    SolverClock clock;
    clock.deadline = Clock::now() + std::chrono::milliseconds(solver_timeout_ms);
    return clock;
}

BoundedOutcome bounded_check(z3::context& context, const TemporalInput& input, SolverClock& clock) {
    BoundedOutcome outcome;
    const auto started = Clock::now();
    Unrolling run(context, input, true);
    run.extend_to(input.horizon);
    z3::solver solver = solver_for(context, run);
    z3::expr_vector failures(context);
    for (int t = 0; t <= input.horizon; ++t)
        failures.push_back(run.failure_at(t));
    solver.add(z3::mk_or(failures));
    clock.encode_ms += elapsed_ms(started);
    outcome.answer = decide(solver, clock);
    if (outcome.answer != Answer::sat)
        return outcome;
    const z3::model model = solver.get_model();
    outcome.run = run.read_run(model);
    for (int t = 0; t <= input.horizon && !outcome.claimed_violation; ++t)
        if (model.eval(failures[static_cast<unsigned>(t)], true).is_true())
            outcome.claimed_violation = t;
    return outcome;
}

InductionOutcome prove_by_induction(z3::context& context, const TemporalInput& input,
                                    SolverClock& clock) {
    InductionOutcome outcome;
    for (int k = 1; k <= kMaxInductionDepth; ++k) {
        outcome.k = k;
        // Ticks before k must hold from the initial state; the bounded check saw the condition,
        // not the candidate, so this is asked again.
        outcome.answer = base_case(context, input, k - 1, clock);
        if (outcome.answer == Answer::sat)
            return outcome; // the candidate itself fails on a real run: no k will do
        if (outcome.answer != Answer::unsat)
            return outcome;
        outcome.answer = step_case(context, input, k, clock);
        if (outcome.answer != Answer::sat)
            return outcome;
    }
    return outcome;
}

} // namespace talvek::temporal
