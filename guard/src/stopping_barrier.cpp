/*
 * Computes the stopping-distance barrier from the parameter set and one measurement, behind three
 * gates: usable reaction delay, braking and speeds, then the speed envelope over one control
 * period, then single-precision representability of every result. Speeds are made pessimistic
 * first: the ego speed is raised by the speed error and the lead speed is lowered by it, clamped
 * at zero. The bounds L1, L2 and δ go through round_up_bound. `out` is written only once all gates
 * pass, so on any other outcome it keeps its previous contents.
 */
#include "stopping_barrier.hpp"

#include "single_rounding.hpp"

#include <algorithm>
#include <cmath>

namespace talvek::guard {
namespace {

bool finite(double x) {
    return std::isfinite(x);
}
bool within_single(double x) {
    return finite(x) && std::fabs(x) <= kSingleMax;
}

} // namespace

BarrierOutcome compute_barrier(const ParameterSet& p, double v, double lead, double gap,
                               Barrier& out) {
    const double tau = double(p.reaction_delay_ns) * 1e-9;
    // Braking is the weaker of the friction-limited deceleration and the negated minimum
    // acceleration. For example, mu 0.85 gives about 8.34 and a_min −8 gives 8, so braking is 8.
    const double braking = std::min(double(p.friction_mu) * kGravity, -double(p.a_min_mps2));
    const double speed_error = p.speed_error_mps;
    const double v_up = v + speed_error;
    // Written as !(braking > 0) and !(lead >= 0) so that NaN, for which every comparison is false,
    // is also rejected.
    if (!finite(tau) || !finite(braking) || !(braking > 0) || !finite(lead) || !(lead >= 0) ||
        !finite(v_up)) {
        return BarrierOutcome::bad_preconditions;
    }

    const double dt = double(p.control_period_max_ns) * 1e-9;
    const double v_max = p.v_max_mps;
    const double a_up = double(p.a_max_mps2) + double(p.accel_error_mps2);
    const double next_speed = v_up + a_up * dt;
    if (!finite(next_speed) || next_speed > v_max)
        return BarrierOutcome::speed_envelope;

    const double lead_low = std::max(0.0, lead - speed_error);
    const double v_low = std::max(0.0, v - speed_error);
    const double h = (gap - double(p.distance_error_m)) - v_up * tau -
                     (v_up * v_up - lead_low * lead_low) / (2 * braking);
    // Time to react, then brake from v_max to rest; L1 and L2 bound speed and its rate over this
    // span.
    const double horizon = tau + v_max / braking;
    const double l1 = round_up_bound(v_max + a_up * horizon);
    const double l2 =
        round_up_bound(a_up + double(p.jerk_max_mps3) * horizon + a_up * a_up / braking);
    const double delta = round_up_bound(l1 * dt + 0.5 * l2 * dt * dt);
    const double margin = h - delta;

    const double alpha = p.barrier_gain;
    const double grad_up = -tau - v_up / braking;
    const double grad_low = -tau - v_low / braking;
    const double rhs =
        alpha * delta + std::fabs(grad_up) * double(p.accel_error_mps2) + (v_up - alpha * h);
    if (!within_single(h) || !finite(grad_up) || !finite(grad_low) || !within_single(rhs) ||
        !within_single(margin) || !finite(delta) || delta < 0) {
        return BarrierOutcome::not_representable;
    }
    // Assigned last, after every check has passed.
    out = {h, delta, margin, grad_up, grad_low, rhs};
    return BarrierOutcome::ready;
}

} // namespace talvek::guard
