/*
 * Writes the stopping-distance model as SMT-LIB text. stopping_script declares every constant as
 * Real and pins each request input that is not left free with a named equality. It then adds the
 * definitions linking speed, latency, deceleration and distances, and bounds the free parameter's
 * domain. Each assertion's name is recorded in SmtScript::names in the order written, so an unsat
 * core can refer back to it. The caller appends one goal from margin_kept or margin_boundary.
 * smt_real writes every value as decimal-point numerals, so Z3 reads exact rationals.
 */
#include "formal/stopping_smt.hpp"

namespace talvek::formal {
namespace {

// Every constant is declared in every script, including the free one, so the goal terms and the
// name from free_constant always resolve.
const char* const kConstants[] = {
    "v0_kph",     "d_obstacle_m", "required_margin_m", "t_can_ms",  "t_sensor_ms", "t_brake_ms",
    "t_total_ms", "mu",           "a_limit_ms2",       "decel_ms2", "v_ms",        "d_reaction_m",
    "d_brake_m",  "margin_m"};

std::string pin(const char* name, const mpq_class& value) {
    return std::string("(= ") + name + " " + smt_real(value) + ")";
}

} // namespace

// none and speed both yield v0_kph, so a query with nothing free still names the speed constant.
const char* free_constant(FreeParameter free) {
    switch (free) {
    case FreeParameter::latency:
        return "t_total_ms";
    case FreeParameter::deceleration:
        return "decel_ms2";
    case FreeParameter::speed:
    case FreeParameter::none:
        break;
    }
    return "v0_kph";
}

// Uses the SMT-LIB ":named" annotation, so unsat cores report these names. The text and the name
// list grow together.
void SmtScript::assert_named(const std::string& name, const std::string& term) {
    text += "(assert (! " + term + " :named " + name + "))\n";
    names.push_back(name);
}

std::string smt_real(const mpq_class& value) {
    const mpq_class magnitude = abs(value);
    std::string text = magnitude.get_den() == 1 ? magnitude.get_num().get_str() + ".0"
                                                : "(/ " + magnitude.get_num().get_str() + ".0 " +
                                                      magnitude.get_den().get_str() + ".0)";
    return value < 0 ? "(- " + text + ")" : text;
}

std::string margin_kept() {
    return "(>= margin_m required_margin_m)";
}

std::string margin_boundary() {
    return "(= margin_m required_margin_m)";
}

SmtScript stopping_script(const Kinematics& k, FreeParameter free) {
    SmtScript s;
    for (const char* name : kConstants)
        s.text += std::string("(declare-const ") + name + " Real)\n";
    if (free != FreeParameter::speed)
        s.assert_named("pin_v0_kph", pin("v0_kph", k.v0_kph));
    s.assert_named("pin_d_obstacle_m", pin("d_obstacle_m", k.obstacle_distance_m));
    s.assert_named("pin_required_margin_m", pin("required_margin_m", k.required_margin_m));
    // When latency is free, the three parts and their sum are all left out, so t_total_ms is
    // constrained only by its domain and the margin goal.
    if (free != FreeParameter::latency) {
        s.assert_named("pin_t_can_ms", pin("t_can_ms", k.can_latency_ms));
        s.assert_named("pin_t_sensor_ms", pin("t_sensor_ms", k.sensor_latency_ms));
        s.assert_named("pin_t_brake_ms", pin("t_brake_ms", k.brake_delay_ms));
        s.assert_named("def_t_total_ms", "(= t_total_ms (+ t_can_ms t_sensor_ms t_brake_ms))");
    }
    // decel_ms2 is min(mu·9.81, |a_limit|), built with ite. When deceleration is free this
    // definition is dropped, and only decel_positive bounds it.
    if (free != FreeParameter::deceleration) {
        s.assert_named("pin_mu", pin("mu", k.friction_mu));
        s.assert_named("pin_a_limit_ms2", pin("a_limit_ms2", k.brake_accel_limit));
        const std::string adhesion = "(* mu " + smt_real(mpq_class(981, 100)) + ")";
        const std::string actuator = "(ite (< a_limit_ms2 0.0) (- a_limit_ms2) a_limit_ms2)";
        s.assert_named("def_decel_ms2", "(= decel_ms2 (ite (<= " + adhesion + " " + actuator +
                                            ") " + adhesion + " " + actuator + "))");
    }
    // Definitions are cross-multiplied instead of divided. v_ms = v0·5/18, so 100 km/h is 250/9
    // m/s. Reaction distance is v_ms·t_total_ms/1000, and braking distance is v_ms²/(2·decel).
    s.assert_named("def_v_ms", "(= (* 18.0 v_ms) (* 5.0 v0_kph))");
    s.assert_named("def_d_reaction_m", "(= (* 1000.0 d_reaction_m) (* v_ms t_total_ms))");
    // With decel fixed at zero the braking definition would force v_ms to 0, so a positive
    // deceleration is required outright.
    s.assert_named("decel_positive", "(> decel_ms2 0.0)");
    s.assert_named("def_d_brake_m", "(= (* 2.0 decel_ms2 d_brake_m) (* v_ms v_ms))");
    s.assert_named("def_margin_m", "(= margin_m (- d_obstacle_m (+ d_reaction_m d_brake_m)))");
    // Only a free speed or latency gets a lower bound of zero. Pinned values take the request's
    // numbers as they are.
    if (free == FreeParameter::speed)
        s.assert_named("domain_v0_kph", "(>= v0_kph 0.0)");
    if (free == FreeParameter::latency)
        s.assert_named("domain_t_total_ms", "(>= t_total_ms 0.0)");
    return s;
}

} // namespace talvek::formal
