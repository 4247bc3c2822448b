// The stopping-distance barrier: how much gap is left once the ego vehicle reacts and brakes
// harder than the lead can, less a buffer for one control period of worst-case motion.
#pragma once

#include "parameter_set.hpp"

namespace talvek::guard {

constexpr double kGravity = 9.80665;

struct Barrier {
    double h = 0;       // barrier value (m)
    double delta = 0;   // discretisation buffer (m), already rounded up to single precision
    double margin = 0;  // h − δ
    double grad_up = 0; // ∂h/∂v at the pessimistic ego speed
    double grad_low = 0;
    double rhs = 0; // Q: an acceleration u is admissible when grad · u ≥ Q
};

enum class BarrierOutcome {
    ready,
    bad_preconditions, // reaction delay, braking or speeds unusable
    speed_envelope,    // one period at full acceleration would exceed the speed limit
    not_representable, // h, δ, gradients or Q not finite or beyond single precision
};

// Evaluates the barrier for ego speed `v` and the lead speed `lead` (already recomputed from the
// single-precision relative speed). Allocates nothing.
BarrierOutcome compute_barrier(const ParameterSet& p, double v, double lead, double gap,
                               Barrier& out);

} // namespace talvek::guard
