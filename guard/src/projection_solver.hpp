// Closest admissible command: minimises w_a (x − c_a)² + w_s (y − c_s)² subject to one linear
// constraint k_a x + k_s y ≥ q and a box, over a fixed, short list of candidate points.
#pragma once

#include <cstdint>

namespace talvek::guard {

struct ProjectionProblem {
    float candidate_accel;
    float candidate_steer;
    float weight_accel;
    float weight_steer;
    float accel_min;
    float accel_max;
    float steer_min;
    float steer_max;
    float coeff_accel;
    float coeff_steer;
    float rhs;
};

enum class ProjectionStatus : std::uint8_t {
    candidate_kept = 0,
    candidate_moved = 1,
    constraint_unsatisfiable = 2, // both coefficients zero and q > 0
    box_infeasible = 3,           // no point of the box meets the constraint
    invalid_problem = 4,          // non-finite input, bad weight or box, numerical failure
};

struct ProjectionSolution {
    ProjectionStatus status;
    float accel;
    float steer;
};

// Never fails outright: every problem ends in one of the statuses. Allocates nothing.
ProjectionSolution solve_projection(const ProjectionProblem& problem);

} // namespace talvek::guard
