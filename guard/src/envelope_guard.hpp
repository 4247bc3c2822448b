// The envelope guard: admits, replaces or overrides an acceleration command against the
// stopping-distance barrier, working only from a pinned manifest or a demo parameter set.
#pragma once

#include "canonical_form.hpp"
#include "guard_records.hpp"
#include "parameter_set.hpp"
#include "sha256.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace talvek::guard {

enum class GuardState : std::uint8_t { unconfigured, pinned, demo_configured };

class EnvelopeGuard {
  public:
    // Demo parameters from eight numbers: speed limit, jerk bound, friction, minimum and maximum
    // acceleration, reaction delay (s), control period (s), braking deceleration (compared with
    // the one the parameters imply, never stored). False leaves the guard unconfigured.
    bool configure_parameters(float v_max, float jerk_max, float friction, float a_min, float a_max,
                              float reaction_delay_s, float control_period_s, float braking_decel);

    // Pins a manifest (312 Base64 characters) whose digest must equal `expected_digest_hex`.
    // False leaves the guard unconfigured.
    bool initialize_manifest(std::string_view manifest_base64,
                             std::string_view expected_digest_hex);

    // Never fails: every input ends in a decision code. Allocates nothing.
    GuardResult evaluate(float v, float v_lead, float gap, float candidate_accel,
                         float candidate_steer, double time_s);

    void reset();

    // Lowercase hex of the parameter digest; empty when unconfigured.
    std::string get_manifest_digest() const;

    GuardState state() const { return state_; }
    const ParameterSet& parameters() const { return parameters_; }

  private:
    void decide(GuardResult& result, float v, float v_lead, float gap, float candidate_accel,
                float candidate_steer, double time_s);
    bool parameters_trusted();

    GuardState state_ = GuardState::unconfigured;
    ParameterSet parameters_{};
    Digest digest_{};
    Digest pinned_digest_{};
    ParameterDigester digester_{};
};

// Whole nanoseconds in `seconds`: false unless 0 ≤ seconds ≤ 1e10, the product fits 64 bits and
// the truncated count is not 0.
bool seconds_to_ns(double seconds, std::uint64_t& ns);

} // namespace talvek::guard
