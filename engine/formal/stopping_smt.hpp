// The stopping model as SMT-LIB text. The text is what Z3 reads and what `model_hash` names, so
// the hash depends on the request alone, never on solver internals.
#pragma once

#include "formal/envelope_request.hpp"

#include <gmpxx.h>
#include <string>
#include <vector>

namespace talvek::formal {

// The parameter left free (with its domain) in a query; the others are pinned to the request.
enum class FreeParameter { none, speed, latency, deceleration };

// Name of the free parameter's constant: "v0_kph", "t_total_ms", "decel_ms2".
const char* free_constant(FreeParameter free);

struct SmtScript {
    std::string text;               // declarations and named assertions
    std::vector<std::string> names; // the assertions' names, in order
    void assert_named(const std::string& name, const std::string& term);
};

// The model: pins, definitions, the free parameter's domain. Then one of the goals below.
SmtScript stopping_script(const Kinematics& k, FreeParameter free);

std::string smt_real(const mpq_class& value);

// Goals, each added as one more named assertion.
std::string margin_kept();     // margin_m >= required_margin_m
std::string margin_boundary(); // margin_m = required_margin_m

} // namespace talvek::formal
