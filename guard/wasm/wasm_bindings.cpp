// Exposes the guard to page scripts: the class WasmEnvelopeGuard and the two value records,
// with the field names and types the guard panel relies on.
#include "envelope_guard.hpp"
#include "guard_records.hpp"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>
#include <string>

// Builds the WasmGuardResult record on the page side in one crossing instead of one getter call
// per field (the getters were most of the cost of an evaluation seen from the page). EM_JS
// declares an extern "C" import, so it sits at file scope.
EM_JS(emscripten::EM_VAL, talvek_make_guard_result,
      (int admitted, float u_safe_accel, float u_safe_steer, int action_type, int decision_code,
       float barrier_margin_h, float delta_buffer, float buffered_margin, double execution_time_us,
       int has_margin, int fallback_requested, float fallback_accel_request, int manifest_pinned,
       int trusted, int actuation_authorized),
      {
          return Emval.toHandle({
              admitted : !!admitted,
              u_safe_accel : u_safe_accel,
              u_safe_steer : u_safe_steer,
              action_type : action_type,
              decision_code : decision_code,
              barrier_margin_h : barrier_margin_h,
              delta_buffer : delta_buffer,
              buffered_margin : buffered_margin,
              execution_time_us : execution_time_us,
              has_margin : !!has_margin,
              fallback_requested : !!fallback_requested,
              fallback_accel_request : fallback_accel_request,
              manifest_pinned : !!manifest_pinned,
              trusted : !!trusted,
              actuation_authorized : !!actuation_authorized
          });
      });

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

emscripten::val evaluate_record(EnvelopeGuard& guard, float v, float v_lead, float gap,
                                float candidate_accel, float candidate_steer, double time_s) {
    const GuardResult r = guard.evaluate(v, v_lead, gap, candidate_accel, candidate_steer, time_s);
    return emscripten::val::take_ownership(talvek_make_guard_result(
        r.admitted, r.u_safe_accel, r.u_safe_steer, r.action_type, r.decision_code,
        r.barrier_margin_h, r.delta_buffer, r.buffered_margin, r.execution_time_us, r.has_margin,
        r.fallback_requested, r.fallback_accel_request, r.manifest_pinned, r.trusted,
        r.actuation_authorized));
}

} // namespace

EMSCRIPTEN_BINDINGS(talvek_v_guard) {
    using namespace emscripten;

    // Registered so the records are known to the binding layer by these names; evaluate builds
    // its WasmGuardResult directly (above) with the same fields.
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
        .function("evaluate", &evaluate_record)
        .function("reset", &EnvelopeGuard::reset)
        .function("get_manifest_digest", &get_manifest_digest);
}
