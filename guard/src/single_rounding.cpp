/*
 * Narrows doubles to floats. to_single uses plain conversion, while each round_up_* result is
 * never below its input, and NaN or out-of-range inputs become +infinity.
 */
#include "single_rounding.hpp"

#include <cmath>
#include <limits>

namespace talvek::guard {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float round_up(double x) {
    float f = static_cast<float>(x);
    // When conversion rounded below x, step one float upward.
    if (static_cast<double>(f) < x)
        f = std::nextafter(f, kInfinity);
    return f;
}

} // namespace

float to_single(double x) {
    return static_cast<float>(x);
}

float round_up_bound(double x) {
    if (std::isnan(x) || x < 0.0 || x > kSingleMax)
        return kInfinity;
    return round_up(x);
}

float round_up_rhs(double x) {
    if (std::isnan(x) || x > kSingleMax || x < -kSingleMax)
        return kInfinity;
    return round_up(x);
}

} // namespace talvek::guard
