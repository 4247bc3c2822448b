/*
 * Models stopping with exact rationals and checks the current input and each solver candidate.
 * stopping_figures turns speed, total latency, deceleration and obstacle distance into reaction,
 * braking and stopping distances and the margin left. Every check builds its figures through it
 * and compares the margin with required_margin_m. The candidate checks also test one grid step
 * further, so a candidate is accepted only as the extreme grid value that keeps the margin. A
 * verdict keeps its reason only when rejected, and its one-line summary feeds the checker report.
 */
#include "formal/exact_checker.hpp"

#include "formal/exact_number.hpp"
#include "common/rational.hpp"

namespace talvek::formal {

// These steps define "largest" and "smallest" in the candidate checks; changing one changes which
// candidates are accepted.
const mpq_class kSpeedStepKph(1, 10);
const mpq_class kLatencyStepMs(1, 10);
const mpq_class kDecelStepMs2(1, 100);

namespace {

// Exactly 9.81 m/s², the same constant the log's encoding line shows.
const mpq_class kGravity(981, 100);

std::string exact(const mpq_class& value) {
    return rational_text(value);
}

bool keeps_margin(const StoppingFigures& f, const Kinematics& k) {
    return f.margin_m >= k.required_margin_m;
}

CheckVerdict verdict(bool accepted, std::string reason, std::string summary) {
    return CheckVerdict{accepted, accepted ? std::string() : std::move(reason), std::move(summary)};
}

} // namespace

mpq_class total_latency_ms(const Kinematics& k) {
    return k.can_latency_ms + k.sensor_latency_ms + k.brake_delay_ms;
}

// Takes the smaller of tyre adhesion and actuator magnitude. For example, mu 0.8 gives adhesion
// 7.848, so a brake limit of -9 yields 7.848 and a limit of -6 yields 6.
mpq_class effective_decel_ms2(const Kinematics& k) {
    const mpq_class adhesion = k.friction_mu * kGravity;
    const mpq_class actuator = abs(k.brake_accel_limit);
    return adhesion < actuator ? adhesion : actuator;
}

// Multiplying by 5/18 converts km/h to m/s. For example, 36 km/h is 10 m/s; with 500 ms reaction
// time and 5 m/s² this gives reaction 5 m, braking 100/10 = 10 m and stopping 15 m. At zero speed
// the branch skips the division, so a standstill needs no deceleration. The margin may be
// negative.
StoppingFigures stopping_figures(const mpq_class& speed_kph, const mpq_class& reaction_ms,
                                 const mpq_class& decel_ms2, const mpq_class& obstacle_m) {
    StoppingFigures f;
    f.speed_ms = speed_kph * mpq_class(5, 18);
    f.reaction_time_s = reaction_ms / 1000;
    f.decel_ms2 = decel_ms2;
    f.reaction_m = f.speed_ms * f.reaction_time_s;
    f.braking_m = f.speed_ms == 0 ? mpq_class(0) : f.speed_ms * f.speed_ms / (2 * decel_ms2);
    f.stopping_m = f.reaction_m + f.braking_m;
    f.margin_m = obstacle_m - f.stopping_m;
    return f;
}

StoppingFigures stopping_figures(const Kinematics& k) {
    return stopping_figures(k.v0_kph, total_latency_ms(k), effective_decel_ms2(k),
                            k.obstacle_distance_m);
}

// The breach text is kept only on rejection; the summary always records the exact margin and the
// requirement.
CheckVerdict check_current(const Kinematics& k) {
    const StoppingFigures f = stopping_figures(k);
    const bool accepted = keeps_margin(f, k);
    return verdict(
        accepted,
        "Stopping envelope breached obstacle margin (+" + decimal_text(k.required_margin_m, 1) +
            "m required): exact margin " + decimal_text(f.margin_m, 2) + " m",
        "current margin=" + exact(f.margin_m) + " required=" + exact(k.required_margin_m) +
            (accepted ? " accepted" : " rejected"));
}

// Accepted only when v keeps the margin and v + 0.1 km/h does not. For example, if 50.0 keeps the
// margin and 50.1 fails, 50.0 is accepted and 49.9 is rejected as not the largest.
CheckVerdict check_speed(const Kinematics& k, const mpq_class& v_kph) {
    const std::string head = "speed candidate=" + exact(v_kph) + " km/h";
    if (v_kph < 0)
        return verdict(false, "negative speed", head + " rejected (negative)");
    const mpq_class latency = total_latency_ms(k);
    const mpq_class decel = effective_decel_ms2(k);
    const StoppingFigures at = stopping_figures(v_kph, latency, decel, k.obstacle_distance_m);
    const StoppingFigures next =
        stopping_figures(v_kph + kSpeedStepKph, latency, decel, k.obstacle_distance_m);
    const std::string figures = " margin=" + exact(at.margin_m) + " next=" + exact(next.margin_m);
    if (!keeps_margin(at, k))
        return verdict(false, "the speed does not keep the required margin",
                       head + figures + " rejected (margin short)");
    if (keeps_margin(next, k))
        return verdict(false, "a speed 0.1 km/h higher still keeps the margin",
                       head + figures + " rejected (not the largest)");
    return verdict(true, "", head + figures + " accepted");
}

// Same rule for total latency with a 0.1 ms step, taken at the request's own speed and effective
// deceleration.
CheckVerdict check_latency(const Kinematics& k, const mpq_class& total_ms) {
    const std::string head = "latency candidate=" + exact(total_ms) + " ms";
    if (total_ms < 0)
        return verdict(false, "negative latency", head + " rejected (negative)");
    const mpq_class decel = effective_decel_ms2(k);
    const StoppingFigures at = stopping_figures(k.v0_kph, total_ms, decel, k.obstacle_distance_m);
    const StoppingFigures next =
        stopping_figures(k.v0_kph, total_ms + kLatencyStepMs, decel, k.obstacle_distance_m);
    const std::string figures = " margin=" + exact(at.margin_m) + " next=" + exact(next.margin_m);
    if (!keeps_margin(at, k))
        return verdict(false, "the latency does not keep the required margin",
                       head + figures + " rejected (margin short)");
    if (keeps_margin(next, k))
        return verdict(false, "a latency 0.1 ms longer still keeps the margin",
                       head + figures + " rejected (not the largest)");
    return verdict(true, "", head + figures + " accepted");
}

// The candidate's sign is ignored. For a moving vehicle it is accepted when the margin holds and a
// deceleration 0.01 m/s² weaker fails; at standstill any value, zero included, passes once the
// margin holds.
CheckVerdict check_deceleration(const Kinematics& k, const mpq_class& decel_ms2) {
    const mpq_class decel = abs(decel_ms2);
    const std::string head = "deceleration candidate=" + exact(decel) + " m/s2";
    const bool moving = k.v0_kph != 0;
    if (moving && decel == 0)
        return verdict(false, "no deceleration stops a moving vehicle", head + " rejected (zero)");
    const mpq_class latency = total_latency_ms(k);
    const StoppingFigures at = stopping_figures(k.v0_kph, latency, decel, k.obstacle_distance_m);
    std::string figures = " margin=" + exact(at.margin_m);
    if (!keeps_margin(at, k))
        return verdict(false, "the deceleration does not keep the required margin",
                       head + figures + " rejected (margin short)");
    const mpq_class less = decel - kDecelStepMs2;
    // The weaker step is tried only while it stays positive, so a candidate of 0.01 or less that
    // keeps the margin is accepted without it.
    if (moving && less > 0) {
        const StoppingFigures below =
            stopping_figures(k.v0_kph, latency, less, k.obstacle_distance_m);
        figures += " previous=" + exact(below.margin_m);
        if (keeps_margin(below, k))
            return verdict(false, "a deceleration 0.01 m/s2 weaker still keeps the margin",
                           head + figures + " rejected (not the smallest)");
    }
    return verdict(true, "", head + figures + " accepted");
}

} // namespace talvek::formal
