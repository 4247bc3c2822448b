// Conversions from double to single precision that never round a bound towards the unsafe side.
#pragma once

namespace talvek::guard {

// Largest finite single-precision value, as a double.
constexpr double kSingleMax = 3.4028234663852886e+38;

// Nearest single-precision value (out-of-range values become infinities, NaN stays NaN).
float to_single(double x);

// Smallest single-precision value not below x. Used for the non-negative bounds (L1, L2, δ):
// +∞ when x is negative, NaN or above the largest finite single.
float round_up_bound(double x);

// Smallest single-precision value not below x, for the constraint's right-hand side:
// +∞ when x is NaN or outside ±the largest finite single.
float round_up_rhs(double x);

} // namespace talvek::guard
