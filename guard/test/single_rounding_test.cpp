// Rounding up to single precision: never below the double it stands for, and +∞ where a bound
// cannot be represented.
#include "single_rounding.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace talvek::guard {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Expected output of round_up_bound and of round_up_rhs for the same input.
struct Row {
    const char* name;
    double x;
    float bound;
    float rhs;
};

// 0.7f lies below 0.7, so it moves one step up, while 0.1f already lies above 0.1. −0.3f lies
// below −0.3, so the rhs also steps toward +∞.
TEST(SingleRounding, RoundsUpOrGivesInfinity) {
    const Row rows[] = {
        {"exact value is kept", 2.5, 2.5f, 2.5f},
        {"zero", 0.0, 0.0f, 0.0f},
        {"0.7 rounds to nearest below, so one step up", 0.7, std::nextafter(0.7f, kInf),
         std::nextafter(0.7f, kInf)},
        {"0.1 rounds to nearest above, kept", 0.1, 0.1f, 0.1f},
        {"negative bound is infinite, rhs rounds towards +inf", -0.3, kInf,
         std::nextafter(-0.3f, kInf)},
        {"NaN", kNaN, kInf, kInf},
        {"largest finite single", kSingleMax, std::numeric_limits<float>::max(),
         std::numeric_limits<float>::max()},
        {"above the largest single", 3.5e38, kInf, kInf},
        {"below minus the largest single", -3.5e38, kInf, kInf},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(round_up_bound(row.x), row.bound) << row.name;
        EXPECT_EQ(round_up_rhs(row.x), row.rhs) << row.name;
        // Infinite results are exempt; every finite rhs must not be below its input.
        if (std::isfinite(row.rhs)) {
            EXPECT_GE(double(row.rhs), row.x) << row.name;
        }
    }
}

} // namespace
} // namespace talvek::guard
