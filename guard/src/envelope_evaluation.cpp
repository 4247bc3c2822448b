// One evaluation of a candidate command, as a fixed sequence of checks: the first one that
// fails decides, and every path ends in a decision code with the fallback it needs.
#include "canonical_form.hpp"
#include "envelope_guard.hpp"
#include "monotonic_clock.hpp"
#include "projection_solver.hpp"
#include "single_rounding.hpp"
#include "stopping_barrier.hpp"

#include <cmath>

namespace talvek::guard {
namespace {

// Tolerance of the re-solve test against the low-speed gradient (exactly 1e-5, in double).
constexpr double kResolveTolerance = 1e-5;

void request_fallback(GuardResult& result, Decision decision, float accel) {
    // The acceleration passed in is what the fallback is asked to apply.
    result.decision_code = std::uint8_t(decision);
    result.action_type = std::uint8_t(Action::fallback);
    result.fallback_requested = true;
    result.fallback_accel_request = accel;
}

void report_margin(GuardResult& result, const Barrier& barrier) {
    result.has_margin = true;
    // Barrier values are doubles; the result carries them narrowed to single precision.
    result.barrier_margin_h = to_single(barrier.h);
    result.delta_buffer = to_single(barrier.delta);
    result.buffered_margin = to_single(barrier.margin);
}

bool all_finite(float a, float b, float c, float d, float e) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(e);
}

bool fresh(const ParameterSet& p, std::uint64_t now_ns) {
    // reference is checked against now before subtracting, so the unsigned difference cannot wrap.
    // With reference 5e9, now 5.05e9 and a 1e8 delay, the difference 5e7 is fresh.
    const std::uint64_t reference = p.reference_time_ns;
    return reference >= p.earliest_reference_ns && reference <= now_ns &&
           now_ns - reference <= p.reaction_delay_ns;
}

bool is_moved_or_kept(ProjectionStatus status) {
    return status == ProjectionStatus::candidate_kept ||
           status == ProjectionStatus::candidate_moved;
}

// Worst of the two gradient ends at the chosen acceleration; NaN when either is NaN.
double final_slack(const Barrier& barrier, float accel) {
    const double u = accel;
    const double low = barrier.grad_low * u - barrier.rhs;
    const double up = barrier.grad_up * u - barrier.rhs;
    // low + up is NaN whenever either is, so NaN reaches the caller's check.
    if (std::isnan(low) || std::isnan(up))
        return low + up;
    // The smaller value is the worse slack.
    return low < up ? low : up;
}

// Steps after the barrier: keep, move or refuse the candidate against the barrier constraint,
// solving again against the low-speed gradient when the first answer does not satisfy it.
void choose_command(GuardResult& result, const ParameterSet& p, const Barrier& barrier,
                    float candidate_accel, float candidate_steer) {
    // The first solve uses the upper gradient and a right-hand side rounded up; steering has a
    // zero coefficient, so only acceleration is constrained.
    ProjectionProblem problem{candidate_accel,
                              candidate_steer,
                              p.weight_accel,
                              p.weight_steer,
                              p.a_min_mps2,
                              p.a_max_mps2,
                              p.steer_min,
                              p.steer_max,
                              to_single(barrier.grad_up),
                              0.0f,
                              round_up_rhs(barrier.rhs)};
    ProjectionSolution solution = solve_projection(problem);
    // A kept or moved answer that misses the low-gradient constraint by more than 1e-5 is solved
    // again with that gradient; a slack of −2e-5 triggers it, −5e-6 does not.
    if (is_moved_or_kept(solution.status) &&
        barrier.grad_low * double(solution.accel) - barrier.rhs < -kResolveTolerance) {
        problem.coeff_accel = to_single(barrier.grad_low);
        solution = solve_projection(problem);
    }
    // From here the margin is reported on every path, refusals included.
    report_margin(result, barrier);
    if (!is_moved_or_kept(solution.status)) {
        // Only invalid_problem maps to invalid_input; every other failed status counts as no
        // admissible command.
        const Decision decision = solution.status == ProjectionStatus::invalid_problem
                                      ? Decision::invalid_input
                                      : Decision::no_admissible_command;
        request_fallback(result, decision, p.a_min_mps2);
        return;
    }
    const double slack = final_slack(barrier, solution.accel);
    // The slack must be a number, non-negative and within single range before the command is
    // admitted.
    if (std::isnan(slack) || slack < 0 || std::fabs(slack) > kSingleMax) {
        request_fallback(result, Decision::no_admissible_command, p.a_min_mps2);
        return;
    }

    const bool kept = solution.status == ProjectionStatus::candidate_kept;
    result.admitted = true;
    result.decision_code =
        std::uint8_t(kept ? Decision::admitted_unchanged : Decision::admitted_modified);
    result.action_type = std::uint8_t(kept ? Action::passed_through : Action::modified);
    result.u_safe_accel = solution.accel;
    result.u_safe_steer = solution.steer;
}

} // namespace

// An unconfigured guard returns the default result without deciding or timing.
GuardResult EnvelopeGuard::evaluate(float v, float v_lead, float gap, float candidate_accel,
                                    float candidate_steer, double time_s) {
    GuardResult result;
    result.manifest_pinned = state_ == GuardState::pinned;
    const double start_ms = monotonic_ms();
    if (state_ == GuardState::unconfigured)
        return result;

    decide(result, v, v_lead, gap, candidate_accel, candidate_steer, time_s);
    // Milliseconds to microseconds.
    result.execution_time_us = (monotonic_ms() - start_ms) * 1000.0;
    return result;
}

// Requires valid parameters and, unless in demo mode, that they hash to digest_ and that digest_
// equals the pinned digest.
bool EnvelopeGuard::parameters_trusted() {
    if (!is_valid(parameters_))
        return false;
    if (state_ == GuardState::demo_configured) {
        // The digest was taken from this very canonical form a moment ago; hashing it again
        // could not disagree.
        return true;
    }
    return digester_.digest(parameters_) == digest_ && digest_ == pinned_digest_;
}

void EnvelopeGuard::decide(GuardResult& result, float v, float v_lead, float gap,
                           float candidate_accel, float candidate_steer, double time_s) {
    std::uint64_t now_ns = 0;
    // Input is checked before trust, so bad input yields invalid_input even when the parameters
    // would be refused.
    if (!seconds_to_ns(time_s, now_ns) ||
        !all_finite(v, v_lead, gap, candidate_accel, candidate_steer)) {
        // Acceleration 0 here and at the trust refusal, since a_min_mps2 comes from parameters
        // that have not been checked yet.
        request_fallback(result, Decision::invalid_input, 0.0f);
        return;
    }
    if (state_ == GuardState::demo_configured) {
        // Demo parameters are re-stamped on every call, so they are always fresh.
        parameters_.reference_time_ns = now_ns;
        // Only the reference time changed, so the digester's cached prefix still matches and only
        // the tail is hashed.
        digest_ = digester_.digest(parameters_);
    }
    if (!parameters_trusted()) {
        request_fallback(result, Decision::untrusted_parameters, 0.0f);
        return;
    }
    const ParameterSet& p = parameters_;
    const float relative_speed = v_lead - v;
    // A finite v and v_lead can still overflow: v = 3e38 and v_lead = −3e38 give −infinity.
    if (gap < 0 || v < 0 || !std::isfinite(relative_speed)) {
        request_fallback(result, Decision::invalid_input, p.a_min_mps2);
        return;
    }
    if (!fresh(p, now_ns)) {
        request_fallback(result, Decision::stale_parameters, p.a_min_mps2);
        return;
    }

    Barrier barrier;
    // lead is rebuilt in double from the single-precision difference, so it carries the same
    // rounding the float difference had.
    const double lead = double(v) + double(relative_speed);
    switch (compute_barrier(p, v, lead, gap, barrier)) {
    case BarrierOutcome::ready:
        break;
    case BarrierOutcome::speed_envelope:
        request_fallback(result, Decision::no_admissible_command, p.a_min_mps2);
        return;
    // Both barrier failures are reported as invalid input.
    case BarrierOutcome::bad_preconditions:
    case BarrierOutcome::not_representable:
        request_fallback(result, Decision::invalid_input, p.a_min_mps2);
        return;
    }
    // A negative buffered margin refuses outright, but still reports the margin.
    if (barrier.margin < 0) {
        request_fallback(result, Decision::margin_exhausted, p.a_min_mps2);
        report_margin(result, barrier);
        return;
    }

    choose_command(result, p, barrier, candidate_accel, candidate_steer);
}

} // namespace talvek::guard
