// The solver works in double precision on single-precision inputs and hands back a
// single-precision point that it re-checks, so rounding can never smuggle in an inadmissible one.
#include "projection_solver.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace talvek::guard {
namespace {

// Slack on the constraint for points assembled from bounds: the single-precision 1e-5.
constexpr double kSlack = static_cast<double>(1e-5f);

// The problem's eleven inputs widened to double, in ProjectionProblem's order: candidate, weights,
// box bounds, coefficients and right-hand side q.
struct Problem {
    double ca, cs, wa, ws, lo_a, hi_a, lo_s, hi_s, ka, ks, q;
};

// Cheapest admissible point offered so far; found stays false until offer() accepts one.
struct Best {
    bool found = false;
    double accel = 0;
    double steer = 0;
    double cost = 0;
};

bool all_finite(const ProjectionProblem& p) {
    const float values[] = {p.candidate_accel, p.candidate_steer, p.weight_accel, p.weight_steer,
                            p.accel_min,       p.accel_max,       p.steer_min,    p.steer_max,
                            p.coeff_accel,     p.coeff_steer,     p.rhs};
    return std::all_of(std::begin(values), std::end(values),
                       [](float v) { return std::isfinite(v); });
}

Problem widen(const ProjectionProblem& p) {
    return {p.candidate_accel, p.candidate_steer, p.weight_accel, p.weight_steer,
            p.accel_min,       p.accel_max,       p.steer_min,    p.steer_max,
            p.coeff_accel,     p.coeff_steer,     p.rhs};
}

// A linear function's maximum over a box lies at the corner picked by each coefficient's sign. For
// example, ka = 2 and ks = −1 on a ∈ [−3, 1], s ∈ [−0.5, 0.5] gives 2·1 + (−1)(−0.5) = 2.5.
double box_maximum(const Problem& p) {
    const double accel = p.ka >= 0 ? p.ka * p.hi_a : p.ka * p.lo_a;
    const double steer = p.ks >= 0 ? p.ks * p.hi_s : p.ks * p.lo_s;
    return accel + steer;
}

bool inside_box(const Problem& p, double accel, double steer) {
    return accel >= p.lo_a && accel <= p.hi_a && steer >= p.lo_s && steer <= p.hi_s;
}

// Keeps the point when it is admissible within the slack and strictly cheaper than the best.
void offer(const Problem& p, double accel, double steer, Best& best) {
    if (!std::isfinite(accel) || !std::isfinite(steer))
        return;
    // The constraint is tested with kSlack tolerance. The negated form also rejects a NaN product.
    if (!(p.ka * accel + p.ks * steer >= p.q - kSlack))
        return;
    const double da = accel - p.ca;
    const double ds = steer - p.cs;
    const double cost = p.wa * da * da + p.ws * ds * ds;
    if (!std::isfinite(cost))
        return;
    // Strict comparison keeps the earlier of two equal-cost points, so the order of offers decides
    // ties.
    if (!best.found || cost < best.cost)
        best = {true, accel, steer, cost};
}

// Point of an edge (one coordinate fixed) whose free coordinate is the candidate's, clamped to
// the part of the edge that meets the constraint. False when that part is empty.
bool edge_point(double k_fixed, double fixed, double k_free, double lo, double hi, double c,
                double q, double& free) {
    // Solves k_fixed·fixed + k_free·free ≥ q for the free coordinate. A positive k_free raises lo,
    // and a negative one lowers hi because division flips the inequality. For example, k_fixed =
    // 1, fixed = −3, k_free = 2, q = 0 gives free ≥ 1.5; with hi = 0.5 the edge is empty.
    if (k_free > 0) {
        lo = std::max(lo, (q - k_fixed * fixed) / k_free);
    } else if (k_free < 0) {
        hi = std::min(hi, (q - k_fixed * fixed) / k_free);
    } else if (!(k_fixed * fixed >= q - kSlack)) {
        return false;
    }
    if (!(lo <= hi))
        return false;
    free = std::clamp(c, lo, hi);
    return true;
}

// The optimum either lies on one of the four box edges or is found among the other offers, so each
// edge's best point is offered.
void offer_edges(const Problem& p, Best& best) {
    double free = 0;
    if (edge_point(p.ka, p.lo_a, p.ks, p.lo_s, p.hi_s, p.cs, p.q, free)) {
        offer(p, p.lo_a, free, best);
    }
    if (edge_point(p.ka, p.hi_a, p.ks, p.lo_s, p.hi_s, p.cs, p.q, free)) {
        offer(p, p.hi_a, free, best);
    }
    if (edge_point(p.ks, p.lo_s, p.ka, p.lo_a, p.hi_a, p.ca, p.q, free)) {
        offer(p, free, p.lo_s, best);
    }
    if (edge_point(p.ks, p.hi_s, p.ka, p.lo_a, p.hi_a, p.ca, p.q, free)) {
        offer(p, free, p.hi_s, best);
    }
}

ProjectionSolution invalid() {
    return {ProjectionStatus::invalid_problem, 0.0f, 0.0f};
}

} // namespace

ProjectionSolution solve_projection(const ProjectionProblem& problem) {
    if (!all_finite(problem) || !(problem.weight_accel > 0) || !(problem.weight_steer > 0) ||
        problem.accel_min > problem.accel_max || problem.steer_min > problem.steer_max) {
        return invalid();
    }
    const Problem p = widen(problem);
    const bool no_coefficients = p.ka == 0 && p.ks == 0;
    // With both coefficients zero, the constraint reads 0 ≥ q: unsatisfiable for q > 0, and met by
    // every point otherwise.
    if (no_coefficients && p.q > 0)
        return {ProjectionStatus::constraint_unsatisfiable, 0, 0};
    if (box_maximum(p) < p.q - kSlack)
        return {ProjectionStatus::box_infeasible, 0, 0};

    // The candidate is kept without slack only if it is inside the box, meets the constraint
    // exactly, and has a residual that stays finite in single precision. It returns the original
    // floats untouched.
    const double residual = p.ka * p.ca + p.ks * p.cs - p.q;
    if (inside_box(p, p.ca, p.cs) && residual >= 0 && std::isfinite(static_cast<float>(residual))) {
        return {ProjectionStatus::candidate_kept, problem.candidate_accel, problem.candidate_steer};
    }

    Best best;
    // The clamped candidate is the nearest box point and is offered first. It is accepted only if
    // it also meets the constraint.
    offer(p, std::clamp(p.ca, p.lo_a, p.hi_a), std::clamp(p.cs, p.lo_s, p.hi_s), best);
    if (!no_coefficients) {
        // Weighted projection onto the line ka·x + ks·y = q, where lambda moves each coordinate by
        // its coefficient over its weight. For example, ka = 1, ks = 0, wa = 1 gives n = 1 and
        // lambda = q − ca, so accel = q and steer is unchanged.
        const double n = p.ka * p.ka / p.wa + p.ks * p.ks / p.ws;
        if (!std::isfinite(n) || !(n > 0))
            return invalid();
        const double lambda = (p.q - p.ka * p.ca - p.ks * p.cs) / n;
        const double accel = p.ca + lambda * p.ka / p.wa;
        const double steer = p.cs + lambda * p.ks / p.ws;
        // The line projection is offered only when it falls inside the box; otherwise the edges
        // cover the case.
        if (inside_box(p, accel, steer))
            offer(p, accel, steer, best);
    }
    offer_edges(p, best);
    if (!best.found)
        return {ProjectionStatus::box_infeasible, 0, 0};

    // Narrowing to float can push the point out of the box or past the slack. It is checked again
    // in double, and a failure is reported as invalid rather than returning an inadmissible
    // command.
    const float accel = static_cast<float>(best.accel);
    const float steer = static_cast<float>(best.steer);
    if (!std::isfinite(accel) || !std::isfinite(steer) || !inside_box(p, accel, steer) ||
        !(p.ka * double(accel) + p.ks * double(steer) - p.q >= -kSlack)) {
        return invalid();
    }
    return {ProjectionStatus::candidate_moved, accel, steer};
}

} // namespace talvek::guard
