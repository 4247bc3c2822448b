// The exact checker: the stopping model's figures, and candidates accepted or refused.
#include "formal/exact_checker.hpp"
#include "formal/exact_number.hpp"
#include "formal/test/kinematics_fixtures.hpp"

#include <gtest/gtest.h>

using namespace talvek::formal;
using namespace talvek::formal::test;

// The margin here is the obstacle distance minus the reaction and braking distances, before it is
// compared with the required 1.5 m. At nominal, 100 km/h is 250/9 m/s. The 107 ms of latency (2
// CAN, 55 sensor, 50 brake) gives 2.97 m, and braking at 6.5 m/s² takes 59.35 m, so 66.63 − 2.97 −
// 59.35 = 4.30.
TEST(ExactChecker, AgreesWithTheStudioStoppingModel) {
    // The studio rounds its model to 2 decimals; the engine's exact margins round the same way.
    const struct {
        Scenario scenario;
        const char* margin;
    } cases[] = {
        {{}, "4.30"},
        {{12, 5, 99, 0.85}, "4.03"},
        {{2, 5, 99, 0.5}, "-15.00"},
        {{2, 5, 80, 0.85}, "1.66"},
        {{2, 5, 99, 0.85, 80}, "26.27"},
        {{2, 1, 99, 0.3}, "-71.43"},
        {{2, 5, 99, 0.6}, "-1.89"},
        {{15, 5, 99, 0.85}, "3.94"},
    };
    for (const auto& c : cases) {
        const StoppingFigures f = stopping_figures(scenario(c.scenario).kinematics);
        EXPECT_EQ(decimal_text(f.margin_m, 2), c.margin) << c.margin;
    }
    const StoppingFigures nominal = stopping_figures(scenario({}).kinematics);
    EXPECT_EQ(decimal_text(nominal.reaction_m, 2), "2.97");
    EXPECT_EQ(decimal_text(nominal.braking_m, 2), "59.35");
    EXPECT_EQ(nominal.decel_ms2, mpq_class(13, 2)); // the actuator limit caps μ·9.81
    // At μ 0.5 the friction bound 0.5·9.81 = 4.905 lies below the actuator limit, so it becomes
    // the deceleration. Braking grows to about 78.65 m, which gives the −15.00 margin.
    EXPECT_EQ(decimal_text(stopping_figures(scenario({2, 5, 99, 0.5}).kinematics).decel_ms2, 2),
              "4.91");
}

TEST(ExactChecker, DecidesTheCurrentInput) {
    EXPECT_TRUE(check_current(scenario({}).kinematics).accepted);
    // The refusal reason carries the exact margin rounded to 2 decimals, so it can be matched
    // against the studio's figure.
    const CheckVerdict breached = check_current(scenario({2, 5, 99, 0.5}).kinematics);
    EXPECT_FALSE(breached.accepted);
    EXPECT_NE(breached.reason.find("exact margin -15.00 m"), std::string::npos) << breached.reason;
}

TEST(ExactChecker, AcceptsOnlyTheLargestSafeSpeedStep) {
    const Kinematics k = scenario({2, 5, 99, 0.5}).kinematics;
    // 89.1 km/h keeps 1.5 m at μ 0.5; 89.2 does not.
    EXPECT_TRUE(check_speed(k, mpq_class(891, 10)).accepted);
    const CheckVerdict too_fast = check_speed(k, mpq_class(892, 10));
    EXPECT_FALSE(too_fast.accepted);
    EXPECT_EQ(too_fast.reason, "the speed does not keep the required margin");
    // A speed must be the largest safe step on the 0.1 km/h grid, so a speed that is safe but one
    // step lower is refused as well.
    const CheckVerdict too_slow = check_speed(k, mpq_class(890, 10));
    EXPECT_FALSE(too_slow.accepted);
    EXPECT_EQ(too_slow.reason, "a speed 0.1 km/h higher still keeps the margin");
    EXPECT_FALSE(check_speed(k, -1).accepted);
}

TEST(ExactChecker, AcceptsOnlyTheLargestSafeLatencyAndSmallestDeceleration) {
    // This input differs from nominal only in its 12 ms CAN latency, so its speed and braking
    // match nominal and the boundary computed from the nominal figures applies to it.
    const Kinematics k = scenario({12, 5, 99, 0.85}).kinematics; // safe with 117 ms
    const Kinematics nominal = scenario({}).kinematics;
    // At 100 km/h with 6.5 m/s² the margin is 1.5 m at 208.0... ms of total latency.
    const mpq_class boundary = (nominal.obstacle_distance_m - nominal.required_margin_m -
                                stopping_figures(nominal).braking_m) /
                               (nominal.v0_kph * mpq_class(5, 18)) * 1000;
    const mpq_class largest = floor_to(boundary, kLatencyStepMs);
    EXPECT_TRUE(check_latency(k, largest).accepted);
    EXPECT_FALSE(check_latency(k, largest + kLatencyStepMs).accepted);
    EXPECT_FALSE(check_latency(k, largest - kLatencyStepMs).accepted);

    // Deceleration: the smallest 0.01 step that keeps the margin at the current speed.
    const StoppingFigures f = stopping_figures(nominal);
    // This solves distance − required − reaction = v²/(2a) for a. At nominal that is
    // 771.6/(2·62.158) ≈ 6.207 m/s², so the smallest accepted 0.01 step is 6.21.
    const mpq_class needed =
        f.speed_ms * f.speed_ms /
        (2 * (nominal.obstacle_distance_m - nominal.required_margin_m - f.reaction_m));
    const mpq_class smallest = ceil_to(needed, kDecelStepMs2);
    EXPECT_TRUE(check_deceleration(nominal, -smallest).accepted);
    EXPECT_TRUE(check_deceleration(nominal, smallest).accepted); // either sign
    EXPECT_FALSE(check_deceleration(nominal, -(smallest - kDecelStepMs2)).accepted);
    EXPECT_FALSE(check_deceleration(nominal, -(smallest + kDecelStepMs2)).accepted);
    // Zero is refused even though either sign of a nonzero deceleration is accepted.
    EXPECT_FALSE(check_deceleration(nominal, 0).accepted);
}
