// Exposes the guard to page scripts: the class WasmEnvelopeGuard and the two value records,
// with the field names and types the guard panel relies on.
#include "envelope_guard.hpp"
#include "guard_records.hpp"

#include <emscripten/bind.h>
#include <string>

namespace {

using talvek::guard::EnvelopeGuard;
using talvek::guard::GuardResult;
using talvek::guard::KinematicState;

// embind hands over texts as std::string; the guard reads them as views.
bool initialize_manifest(EnvelopeGuard& guard, const std::string& manifest,
                         const std::string& expected_digest) {
    return guard.initialize_manifest(manifest, expected_digest);
}

std::string get_manifest_digest(const EnvelopeGuard& guard) {
    return guard.get_manifest_digest();
}

} // namespace

EMSCRIPTEN_BINDINGS(talvek_v_guard) {
    using namespace emscripten;

    value_object<GuardResult>("WasmGuardResult")
        .field("admitted", &GuardResult::admitted)
        .field("u_safe_accel", &GuardResult::u_safe_accel)
        .field("u_safe_steer", &GuardResult::u_safe_steer)
        .field("action_type", &GuardResult::action_type)
        .field("decision_code", &GuardResult::decision_code)
        .field("barrier_margin_h", &GuardResult::barrier_margin_h)
        .field("delta_buffer", &GuardResult::delta_buffer)
        .field("buffered_margin", &GuardResult::buffered_margin)
        .field("execution_time_us", &GuardResult::execution_time_us)
        .field("has_margin", &GuardResult::has_margin)
        .field("fallback_requested", &GuardResult::fallback_requested)
        .field("fallback_accel_request", &GuardResult::fallback_accel_request)
        .field("manifest_pinned", &GuardResult::manifest_pinned)
        .field("trusted", &GuardResult::trusted)
        .field("actuation_authorized", &GuardResult::actuation_authorized);

    value_object<KinematicState>("WasmKinematicState")
        .field("velocity_mps", &KinematicState::velocity_mps)
        .field("lead_velocity_mps", &KinematicState::lead_velocity_mps)
        .field("distance_to_lead_m", &KinematicState::distance_to_lead_m)
        .field("heading_rad", &KinematicState::heading_rad)
        .field("timestamp_s", &KinematicState::timestamp_s);

    class_<EnvelopeGuard>("WasmEnvelopeGuard")
        .constructor<>()
        .function("configure_parameters", &EnvelopeGuard::configure_parameters)
        .function("initialize_manifest", &initialize_manifest)
        .function("evaluate", &EnvelopeGuard::evaluate)
        .function("reset", &EnvelopeGuard::reset)
        .function("get_manifest_digest", &get_manifest_digest);
}
