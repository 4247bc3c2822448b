// Validity rules of the parameter set: a manifest or a demo configuration that breaks any of
// them is never adopted, and a stored set that breaks one stops every evaluation.
#include "parameter_set.hpp"

#include <cmath>

namespace talvek::guard {
namespace {

// True if any byte is nonzero; an all-zero identifier is invalid.
bool nonzero(const Identifier& id) {
    for (std::uint8_t byte : id) {
        if (byte != 0)
            return true;
    }
    return false;
}

bool finite(float x) {
    return std::isfinite(x);
}
// finite() is tested first, so NaN and infinities fail both positive and non_negative.
bool positive(float x) {
    return finite(x) && x > 0.0f;
}
bool non_negative(float x) {
    return finite(x) && x >= 0.0f;
}

// Requires the chain earliest_reference ≤ reference_time and control_period_min ≤ control_period ≤
// control_period_max. Zero is rejected for the earliest reference, the reaction delay, the period
// and the minimum period.
bool timing_valid(const ParameterSet& p) {
    return p.earliest_reference_ns != 0 && p.earliest_reference_ns <= p.reference_time_ns &&
           p.reaction_delay_ns != 0 && p.control_period_ns != 0 && p.control_period_min_ns >= 1 &&
           p.control_period_min_ns <= p.control_period_ns &&
           p.control_period_max_ns >= p.control_period_ns;
}

// a_min must be strictly negative and a_max non-negative. Steering needs steer_min ≤ 0 ≤ steer_max
// with steer_min < steer_max, so a range of both zeros fails.
bool dynamics_valid(const ParameterSet& p) {
    return finite(p.friction_mu) && p.friction_mu >= kFrictionMin &&
           p.friction_mu <= kFrictionMax && positive(p.v_max_mps) &&
           non_negative(p.jerk_max_mps3) && non_negative(p.a_max_mps2) && finite(p.a_min_mps2) &&
           p.a_min_mps2 < 0.0f && p.a_min_mps2 < p.a_max_mps2 && non_negative(p.steer_max) &&
           finite(p.steer_min) && p.steer_min <= 0.0f && p.steer_min < p.steer_max;
}

bool tolerances_valid(const ParameterSet& p) {
    return positive(p.reserved_120) && positive(p.reserved_124) && p.reserved_128 != 0 &&
           p.reserved_132 != 0 && non_negative(p.speed_error_mps) && non_negative(p.reserved_140) &&
           non_negative(p.distance_error_m) && non_negative(p.accel_error_mps2) &&
           non_negative(p.reserved_152) && positive(p.weight_accel) && positive(p.weight_steer) &&
           positive(p.barrier_gain) && finite(p.reserved_192) && non_negative(p.reserved_196);
}

} // namespace

// The four reserved_172 values only need to be finite. The remaining rules short-circuit in order,
// so the first failing group ends the check.
bool is_valid(const ParameterSet& p) {
    for (float value : p.reserved_172) {
        if (!finite(value))
            return false;
    }
    return nonzero(p.id_1) && nonzero(p.id_2) && nonzero(p.id_3) &&
           p.format_version == kFormatVersion && timing_valid(p) && dynamics_valid(p) &&
           tolerances_valid(p);
}

} // namespace talvek::guard
