// Projection solver statuses on hand-made boxes and constraints.
#include "projection_solver.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace talvek::guard {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The float just above the single-precision 1e-5: with it as q, a point at 8e-13 misses q by
// more than the single-precision 1e-5 but by less than 1e-5 in double.
const float kJustAboveSlack = std::nextafter(1e-5f, 1.0f);

struct Row {
    const char* name;
    ProjectionProblem problem; // c_a, c_s, w_a, w_s, lo_a, hi_a, lo_s, hi_s, k_a, k_s, q
    ProjectionStatus status;
    float accel;
    float steer;
};

using S = ProjectionStatus;

const Row kRows[] = {
    {"non-finite candidate", {kNaN, 0, 1, 1, -1, 1, -1, 1, 1, 0, 0}, S::invalid_problem, 0, 0},
    {"zero weight", {0, 0, 0, 1, -1, 1, -1, 1, 1, 0, 0}, S::invalid_problem, 0, 0},
    {"box lower above upper", {0, 0, 1, 1, 1, -1, -1, 1, 1, 0, 0}, S::invalid_problem, 0, 0},
    {"no coefficients, positive q",
     {0, 0, 1, 1, -1, 1, -1, 1, 0, 0, 1},
     S::constraint_unsatisfiable,
     0,
     0},
    {"box maximum below q", {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 2.5f}, S::box_infeasible, 0, 0},
    {"box maximum uses lower bound for negative coefficient",
     {0, 0, 1, 1, -3, -2, 0, 1, -1, 0, 2.5f},
     S::candidate_moved,
     -2.5f,
     0},
    {"admissible candidate is kept",
     {0.5f, 0.5f, 1, 1, 0, 1, 0, 1, 1, 0, 0.2f},
     S::candidate_kept,
     0.5f,
     0.5f},
    {"no coefficients, q not positive, candidate inside",
     {0.5f, 0, 1, 1, -1, 1, -1, 1, 0, 0, -1},
     S::candidate_kept,
     0.5f,
     0},
    {"candidate outside the box is clamped",
     {3, 0, 1, 1, -1, 1, -1, 1, 1, 0, 0},
     S::candidate_moved,
     1,
     0},
    {"projection onto the line",
     {0, 0, 1, 1, -2, 2, -2, 2, 1, 1, 1},
     S::candidate_moved,
     0.5f,
     0.5f},
    {"weighted projection moves the cheap coordinate more",
     {0, 0, 1, 4, -2, 2, -2, 2, 1, 1, 1},
     S::candidate_moved,
     0.8f,
     0.2f},
    {"line point outside the box: best edge point",
     {0, 0, 1, 1, -1, 1, -0.1f, 0.1f, 1, 1, 1},
     S::candidate_moved,
     0.9f,
     0.1f},
    {"zero free coefficient: only edges that meet the constraint",
     {0, 2, 1, 1, 0, 1, -1, 1, 1, 0, 0.5f},
     S::candidate_moved,
     0.5f,
     1},
    // A violation smaller than the slack: not kept (no tolerance there), but the clamped
    // candidate itself is accepted within the slack.
    {"violation within the slack",
     {0.5f, 0, 1, 1, -1, 1, -1, 1, 1, 0, 0.500001f},
     S::candidate_moved,
     0.5f,
     0},
    {"slack is the single-precision 1e-5",
     {8e-13f, 0, 1, 1, -1, 1, -1, 1, 1, 0, kJustAboveSlack},
     S::candidate_moved,
     kJustAboveSlack,
     0},
    // The best point 0.7 rounds down in single precision and then misses q by far more than the
    // slack once multiplied by the large coefficient.
    {"rounding of the best point breaks the constraint",
     {0, 0, 1, 1, -1, 1, -1, 1, 1e10f, 0, 7e9f},
     S::invalid_problem,
     0,
     0},
};

TEST(ProjectionSolver, StatusesOnHandMadeProblems) {
    for (const Row& row : kRows) {
        const ProjectionSolution solution = solve_projection(row.problem);
        EXPECT_EQ(int(solution.status), int(row.status)) << row.name;
        EXPECT_FLOAT_EQ(solution.accel, row.accel) << row.name;
        EXPECT_FLOAT_EQ(solution.steer, row.steer) << row.name;
    }
}

} // namespace
} // namespace talvek::guard
