// The independent checker: exact GMP arithmetic over the stopping model, sharing nothing with the
// solver encoding, so a candidate is only reported accepted when plain arithmetic agrees.
#pragma once

#include "formal/envelope_request.hpp"

#include <gmpxx.h>
#include <string>

namespace talvek::formal {

// Grid of the reported candidates: speeds are rounded down to 0.1 km/h, latencies down to
// 0.1 ms, the required deceleration up to 0.01 m/s².
extern const mpq_class kSpeedStepKph;
extern const mpq_class kLatencyStepMs;
extern const mpq_class kDecelStepMs2;

struct StoppingFigures {
    mpq_class speed_ms;
    mpq_class reaction_time_s;
    mpq_class decel_ms2; // positive: min(μ·9.81, |brake_accel_limit|)
    mpq_class reaction_m;
    mpq_class braking_m;
    mpq_class stopping_m;
    mpq_class margin_m; // obstacle distance minus stopping distance
};

// Needs a positive deceleration unless the speed is 0 (then nothing brakes and nothing needs to).
StoppingFigures stopping_figures(const mpq_class& speed_kph, const mpq_class& reaction_ms,
                                 const mpq_class& decel_ms2, const mpq_class& obstacle_m);
StoppingFigures stopping_figures(const Kinematics& k);

mpq_class total_latency_ms(const Kinematics& k);
mpq_class effective_decel_ms2(const Kinematics& k);

struct CheckVerdict {
    bool accepted = false;
    std::string reason;  // why not, when rejected
    std::string summary; // one line for the checker report
};

// The input as given keeps the required margin.
CheckVerdict check_current(const Kinematics& k);
// The speed keeps the margin (everything else unchanged) and one grid step more does not.
CheckVerdict check_speed(const Kinematics& k, const mpq_class& v_kph);
// The total latency keeps the margin at the current speed and one grid step more does not.
CheckVerdict check_latency(const Kinematics& k, const mpq_class& total_ms);
// The deceleration (either sign, magnitude used) keeps the margin at the current speed and
// latencies, and one grid step less does not.
CheckVerdict check_deceleration(const Kinematics& k, const mpq_class& decel_ms2);

} // namespace talvek::formal
