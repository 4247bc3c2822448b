// Exact rationals for tolerances and confidence bounds.
#pragma once

#include "core/result.hpp"

#include <gmpxx.h>
#include <string>
#include <string_view>

namespace talvek {

// Accepts an integer ("-3", "12") or a fraction "p/q" with q > 0, reduced or not ("6/4").
// Anything else (spaces, signs on q, decimals, "1/0", empty) is an invalid_input error.
Result<mpq_class> parse_rational(std::string_view text);

// Reduced text: "3/2", "-7", "0".
std::string rational_text(const mpq_class& value);

} // namespace talvek
