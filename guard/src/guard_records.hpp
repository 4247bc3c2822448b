// Records the guard exchanges with its callers (exposed to page scripts field by field).
#pragma once

#include <cstdint>

namespace talvek::guard {

enum class Decision : std::uint8_t {
    admitted_unchanged = 0,
    admitted_modified = 1,
    stale_parameters = 2,      // reference time too old or in the future
    no_admissible_command = 3, // speed envelope exceeded, infeasible, negative final slack
    invalid_input = 4,         // bad input or numerical failure
    untrusted_parameters = 5,  // unconfigured, invalid parameters, digest mismatch
    margin_exhausted = 6,      // h − δ < 0
};

enum class Action : std::uint8_t {
    passed_through = 0,
    modified = 1,
    fallback = 2,
};

struct GuardResult {
    bool admitted = false;
    float u_safe_accel = 0;
    float u_safe_steer = 0;
    std::uint8_t action_type = std::uint8_t(Action::fallback);
    std::uint8_t decision_code = std::uint8_t(Decision::untrusted_parameters);
    float barrier_margin_h = 0;
    float delta_buffer = 0;
    float buffered_margin = 0;
    double execution_time_us = 0;
    bool has_margin = false;
    bool fallback_requested = false;
    float fallback_accel_request = 0;
    bool manifest_pinned = false;
    // Nothing this module computes is a certified result: both stay false on every path.
    bool trusted = false;
    bool actuation_authorized = false;
};

// Carried by callers that keep a vehicle state around; no guard operation takes it.
struct KinematicState {
    float velocity_mps = 0;
    float lead_velocity_mps = 0;
    float distance_to_lead_m = 0;
    float heading_rad = 0;
    double timestamp_s = 0;
};

} // namespace talvek::guard
