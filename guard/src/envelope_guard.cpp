// Configuration side of the guard: demo parameters, manifest pinning, reset and digest.
#include "envelope_guard.hpp"

#include "canonical_form.hpp"
#include "manifest_text.hpp"
#include "stopping_barrier.hpp"

#include <cmath>

namespace talvek::guard {
namespace {

// 2^64 as a double, which it represents exactly; a product at or above it would not fit in
// std::uint64_t, and converting it would be undefined behaviour.
constexpr double kTwoTo64 = 18446744073709551616.0;
// Largest gap allowed between the caller's braking_decel and the deceleration the other arguments
// imply, in m/s².
constexpr double kBrakingTolerance = 1e-5;

// Sets only the first byte and leaves the other fifteen zero, so is_valid's nonzero check passes
// whenever `first` is not 0.
Identifier identifier(std::uint8_t first) {
    Identifier id{};
    id[0] = first;
    return id;
}

// Rejects any NaN or infinity before the range tests, so the comparisons below only see finite
// values. Reaction delay and period must lie in (0, 1] seconds. braking_decel is only checked for
// finiteness here; configure_parameters compares its value separately.
bool demo_arguments_valid(float v_max, float jerk_max, float friction, float a_min, float a_max,
                          float tau, float period, float braking) {
    const float all[] = {v_max, jerk_max, friction, a_min, a_max, tau, period, braking};
    for (float value : all) {
        if (!std::isfinite(value))
            return false;
    }
    return period > 0 && period <= 1 && tau > 0 && tau <= 1 && a_max >= 0 && a_min < 0 &&
           friction <= kFrictionMax && v_max > 0 && jerk_max >= 0 && friction >= kFrictionMin;
}

// Fixed values are chosen to pass is_valid. Min and max period equal the period, and earliest and
// reference time are both 1, so timing_valid's ordering holds. Fields not set here stay zero,
// which the non-negative and finite rules accept.
ParameterSet demo_parameters(float v_max, float jerk_max, float friction, float a_min, float a_max,
                             std::uint64_t tau_ns, std::uint64_t period_ns) {
    ParameterSet p;
    p.id_1 = identifier(1);
    p.id_2 = identifier(2);
    p.id_3 = identifier(3);
    p.format_version = kFormatVersion;
    p.earliest_reference_ns = 1;
    p.reaction_delay_ns = tau_ns;
    p.control_period_ns = period_ns;
    p.control_period_min_ns = period_ns;
    p.control_period_max_ns = period_ns;
    p.friction_mu = friction;
    p.v_max_mps = v_max;
    p.jerk_max_mps3 = jerk_max;
    p.a_min_mps2 = a_min;
    p.steer_min = -0.5f;
    p.a_max_mps2 = a_max;
    p.steer_max = 0.5f;
    p.reserved_120 = 10.0f;
    p.reserved_124 = 2.0f;
    p.reserved_128 = 1;
    p.reserved_132 = 1;
    p.accel_error_mps2 = 0.2f;
    p.reserved_152 = 0.1f;
    p.weight_accel = 1.0f;
    p.weight_steer = 1.0f;
    p.reference_time_ns = 1;
    p.barrier_gain = 1.0f;
    return p;
}

} // namespace

// The float arguments arrive widened to double, and the cast truncates. For example, 0.1f is
// 0.100000001490116… s, which gives 100000001.49… ns and stores 100000001. Any positive input
// under 1 ns truncates to 0 and is rejected.
bool seconds_to_ns(double seconds, std::uint64_t& ns) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e10)
        return false;
    const double product = seconds * 1e9;
    // 1e10 s is far below 2^64 ns; the check keeps the conversion defined regardless.
    if (!(product < kTwoTo64))
        return false;
    ns = static_cast<std::uint64_t>(product);
    return ns != 0;
}

bool EnvelopeGuard::configure_parameters(float v_max, float jerk_max, float friction, float a_min,
                                         float a_max, float reaction_delay_s,
                                         float control_period_s, float braking_decel) {
    // Resetting first means every early false below leaves the guard unconfigured, with all state
    // zeroed.
    reset();
    if (!demo_arguments_valid(v_max, jerk_max, friction, a_min, a_max, reaction_delay_s,
                              control_period_s, braking_decel)) {
        return false;
    }
    // The implied deceleration is the smaller of the friction limit and the magnitude of a_min.
    // For example, with a_min = −6 and μ·kGravity above 6, the implied value is 6, and
    // braking_decel must lie within 1e-5 of it.
    const double implied = std::fmin(double(friction) * kGravity, -double(a_min));
    if (!(std::fabs(double(braking_decel) - implied) <= kBrakingTolerance))
        return false;

    std::uint64_t tau_ns = 0;
    std::uint64_t period_ns = 0;
    // Both durations must become nonzero whole nanoseconds. Either failure aborts before any
    // ParameterSet is built.
    if (!seconds_to_ns(reaction_delay_s, tau_ns) || !seconds_to_ns(control_period_s, period_ns)) {
        return false;
    }
    const ParameterSet candidate =
        demo_parameters(v_max, jerk_max, friction, a_min, a_max, tau_ns, period_ns);
    // is_valid applies the full rule set, including identifiers, format version and tolerances.
    // The candidate is adopted only if it passes.
    if (!is_valid(candidate))
        return false;

    // The digest stays zero until the first evaluation stamps the reference time.
    parameters_ = candidate;
    state_ = GuardState::demo_configured;
    return true;
}

bool EnvelopeGuard::initialize_manifest(std::string_view manifest_base64,
                                        std::string_view expected_digest_hex) {
    // Reset first, so each false return below leaves the guard unconfigured.
    reset();
    ManifestBytes bytes{};
    Digest expected{};
    if (!decode_manifest_text(manifest_base64, bytes) ||
        !decode_digest_hex(expected_digest_hex, expected)) {
        return false;
    }
    // The parameters and the stored digest both come from the decoded bytes. Adoption needs three
    // things: the set must be valid, the SHA-256 of the first kCanonicalSize bytes must equal the
    // stored digest, and the stored digest must equal the caller's pin.
    const ParameterSet candidate = read_parameter_set(bytes);
    const Digest stored = read_stored_digest(bytes);
    if (!is_valid(candidate) || sha256(bytes.data(), kCanonicalSize) != stored ||
        stored != expected) {
        return false;
    }
    // Members are written only after every check has passed, so a failed manifest never leaves a
    // partial configuration.
    parameters_ = candidate;
    digest_ = stored;
    pinned_digest_ = expected;
    state_ = GuardState::pinned;
    return true;
}

// Restores every member to its default, including a freshly default-constructed digester_.
void EnvelopeGuard::reset() {
    state_ = GuardState::unconfigured;
    parameters_ = ParameterSet{};
    digest_ = Digest{};
    pinned_digest_ = Digest{};
    digester_ = ParameterDigester{};
}

// Returns an empty string only when unconfigured. Otherwise it returns the hex of whatever digest_
// holds: the manifest's stored digest when pinned, or whatever a demo configuration has set.
std::string EnvelopeGuard::get_manifest_digest() const {
    if (state_ == GuardState::unconfigured)
        return {};
    return digest_to_hex(digest_);
}

} // namespace talvek::guard
