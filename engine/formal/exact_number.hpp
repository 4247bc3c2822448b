// Exact rationals from request values, and the texts and binary64 numbers answers carry.
#pragma once

#include "core/result.hpp"

#include <gmpxx.h>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::formal {

// A JSON number is the exact value of its binary64; a text is an integer ("12"), a decimal
// ("0.85") or a fraction ("6663/100"). Fails with a message for any other value, for texts
// longer than 400 characters and for magnitudes beyond the largest binary64.
Result<mpq_class> exact_number(const nlohmann::json& value);

// The binary64 nearest to `value` (GMP's own conversion truncates).
double nearest_double(const mpq_class& value);

// `value` rounded half away from zero to `places` decimals, e.g. "-15.00".
std::string decimal_text(const mpq_class& value, int places);

// Largest multiple of `step` at or below `value`, and smallest at or above it.
mpq_class floor_to(const mpq_class& value, const mpq_class& step);
mpq_class ceil_to(const mpq_class& value, const mpq_class& step);

} // namespace talvek::formal
