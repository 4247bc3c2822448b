// The guard's parameter set, field for field as the manifest carries it, and its validity rules.
#pragma once

#include <array>
#include <cstdint>

namespace talvek::guard {

using Identifier = std::array<std::uint8_t, 16>;

struct ParameterSet {
    Identifier id_1{};
    Identifier id_2{};
    Identifier id_3{};
    std::uint32_t format_version = 0;
    std::uint64_t earliest_reference_ns = 0;
    std::uint64_t reaction_delay_ns = 0;
    std::uint64_t control_period_ns = 0;
    std::uint64_t control_period_min_ns = 0;
    std::uint64_t control_period_max_ns = 0;
    float friction_mu = 0;
    float v_max_mps = 0;
    float jerk_max_mps3 = 0;
    float a_min_mps2 = 0;
    float steer_min = 0;
    float a_max_mps2 = 0;
    float steer_max = 0;
    float reserved_120 = 0;
    float reserved_124 = 0;
    std::uint32_t reserved_128 = 0;
    std::uint32_t reserved_132 = 0;
    float speed_error_mps = 0;
    float reserved_140 = 0;
    float distance_error_m = 0;
    float accel_error_mps2 = 0;
    float reserved_152 = 0;
    float weight_accel = 0;
    float weight_steer = 0;
    std::uint64_t reference_time_ns = 0;
    std::array<float, 4> reserved_172{};
    float barrier_gain = 0;
    float reserved_192 = 0;
    float reserved_196 = 0;
};

constexpr std::uint32_t kFormatVersion = 2;
// Bounds of the friction coefficient, compared in the field's own single precision so that a
// manifest written with exactly 0.05 or 1.2 is inside.
constexpr float kFrictionMin = 0.05f;
constexpr float kFrictionMax = 1.2f;

// True when every field satisfies its validity rule.
bool is_valid(const ParameterSet& parameters);

} // namespace talvek::guard
