/*
 * Tests simulate_servo, which turns a Phase2Request (starting angle, torque argument, fault flag)
 * into frames of exact GMP rationals, each with a time, a state, a mode, a reason and an optional
 * barrier value. The helpers build requests and flatten a run into "mode/reason" text, so whole
 * runs compare as strings. The tests fix the first Euler steps by hand, the mode sequence for
 * reference angles, the hysteresis band of the fallback, the latching of safe torque off, the
 * bound on a faulted policy, and that the arithmetic stays exact and repeatable.
 */
#include "phase2/servo_model.hpp"

#include <gtest/gtest.h>

namespace talvek::phase2 {
namespace {

// The third field is the torque argument; every case uses 1 except the faulted-policy test, which
// passes 3/2.
Phase2Request run_with(mpq_class angle, bool fault = false, mpq_class torque = 1) {
    return Phase2Request{"p", angle, torque, fault};
}

// Each frame becomes the first three letters of its mode name, a slash, its reason and a space,
// e.g. "HPC/nominal_hpc ", so eleven nominal frames give that token eleven times.
std::string modes(const std::vector<ServoFrame>& frames) {
    std::string out;
    for (const auto& f : frames)
        out += std::string(mode_name(f.mode)).substr(0, 3) + "/" + f.reason + " ";
    return out;
}

TEST(ServoModel, FirstStepsFollowTheEulerStepAndTheActuatorDelay) {
    const auto frames = simulate_servo(run_with(mpq_class(4, 5)));
    ASSERT_EQ(frames.size(), 11u);
    // Frame 0: at rest; the policy asks ½·(1 − 4/5) but the drive still applies nothing.
    EXPECT_EQ(frames[0].time_ms, 0);
    EXPECT_EQ(frames[0].candidate_torque, mpq_class(1, 10));
    EXPECT_EQ(frames[0].applied_torque, 0);
    EXPECT_EQ(frames[0].state[3], mpq_class(1, 10));
    EXPECT_EQ(*frames[0].barrier, mpq_class(9, 5));
    // Spring torque −(2·(−1/5) + 5·(−1/5)³) = 11/25 over J = 1/50 gives 22 rad/s², for 10 ms.
    EXPECT_EQ(frames[1].time_ms, 10);
    // Explicit Euler: the angle at frame 1 is moved by frame 0's velocity, which is zero, so it
    // stays 4/5 while velocity becomes 22 · 10/1000 = 11/50.
    EXPECT_EQ(frames[1].state[0], mpq_class(4, 5));
    EXPECT_EQ(frames[1].state[1], mpq_class(11, 50));
    EXPECT_EQ(frames[1].applied_torque, mpq_class(1, 10)); // last tick's command arrives now
    EXPECT_EQ(frames[1].state[2], frames[1].applied_torque);
    EXPECT_EQ(frames[1].candidate_torque, mpq_class(39, 500));
    // Now the velocity 11/50 moves the angle for 10 ms: 4/5 + 11/50 · 1/100 = 4000/5000 + 11/5000
    // = 4011/5000.
    EXPECT_EQ(frames[2].state[0], mpq_class(4011, 5000));
    // The one-tick delay holds at every frame: the command in state[3] at k−1 is what the drive
    // applies at k, and time grows by 10 ms per frame.
    for (std::size_t k = 1; k < frames.size(); ++k) {
        EXPECT_EQ(frames[k].applied_torque, frames[k - 1].state[3]) << k;
        EXPECT_EQ(frames[k].time_ms, mpq_class(10 * static_cast<long>(k)));
    }
}

TEST(ServoModel, ClassifiesTheReferenceCases) {
    struct Case {
        mpq_class angle;
        bool fault;
        std::string expected;
    };
    auto repeat = [](const std::string& item, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += item;
        return out;
    };
    // Only a prefix of each run is compared, so the 59/100 case fixes just its first frame; its
    // later frames are checked by the hysteresis test.
    const Case cases[] = {
        {mpq_class(4, 5), false, repeat("HPC/nominal_hpc ", 11)},
        {mpq_class(59, 100), false, "HAC/barrier_switch_threshold "},
        {mpq_class(4, 5), true, repeat("HAC/neural_out_of_bounds ", 11)},
        {mpq_class(-1, 2), false, "STO/sto_boundary_breach " + repeat("STO/sto_latched ", 10)},
        {mpq_class(3, 2), false, "STO/sto_boundary_breach " + repeat("STO/sto_latched ", 10)},
    };
    for (const auto& c : cases) {
        const std::string got = modes(simulate_servo(run_with(c.angle, c.fault)));
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.angle << " " << got;
    }
}

TEST(ServoModel, FallbackHoldsWithHysteresisUntilTheReleaseBarrier) {
    const auto frames = simulate_servo(run_with(mpq_class(59, 100)));
    std::string seen;
    for (const auto& f : frames) {
        ASSERT_TRUE(f.barrier.has_value());
        // Each reason is tied to a barrier band: the switch below 8/5, the hold from 8/5 up to but
        // not including 17/10, and any other reason at 17/10 or above.
        if (f.reason == "barrier_switch_threshold")
            EXPECT_LT(*f.barrier, mpq_class(8, 5)) << f.index;
        else if (f.reason == "hysteresis_hold")
            EXPECT_TRUE(*f.barrier >= mpq_class(8, 5) && *f.barrier < mpq_class(17, 10));
        else
            EXPECT_GE(*f.barrier, mpq_class(17, 10)) << f.index;
        // A letter is added only when the reason's first letter differs from the last one added,
        // so a run of equal reasons collapses to one letter.
        if (seen.empty() || seen.back() != f.reason[0])
            seen += f.reason[0];
    }
    // Switch, hold, hand back once, then nominal: b… h… r n….
    EXPECT_EQ(seen, "bhrn") << modes(frames);
}

TEST(ServoModel, SafeTorqueOffCutsTheDriveAndLatches) {
    const auto frames = simulate_servo(run_with(mpq_class(-1, 2)));
    for (const auto& f : frames) {
        EXPECT_EQ(f.mode, SimplexMode::sto_tripped) << f.index;
        EXPECT_FALSE(f.barrier.has_value()) << f.index;
        EXPECT_EQ(f.applied_torque, 0) << f.index;
        EXPECT_EQ(f.state[2], 0);
        EXPECT_EQ(f.state[3], 0);
    }
    // Torque is off but the spring still acts: the plant keeps moving towards its rest angle.
    EXPECT_GT(frames[10].state[0], frames[0].state[0]);
}

TEST(ServoModel, FaultedPolicyIsNeverApplied) {
    // With a torque argument of 3/2 and a fault, the candidate is 5/2 in every frame, yet neither
    // the applied nor the commanded torque may exceed 3/2 in magnitude.
    const auto frames = simulate_servo(run_with(mpq_class(4, 5), true, mpq_class(3, 2)));
    for (const auto& f : frames) {
        EXPECT_EQ(f.candidate_torque, mpq_class(5, 2));
        EXPECT_LE(abs(f.applied_torque), mpq_class(3, 2));
        EXPECT_LE(abs(f.state[3]), mpq_class(3, 2));
    }
}

TEST(ServoModel, IsDeterministicAndExactBeyondSixtyFourBits) {
    const auto a = simulate_servo(run_with(mpq_class(4, 5)));
    const auto b = simulate_servo(run_with(mpq_class(4, 5)));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(a[k].state[i], b[k].state[i]);
        EXPECT_EQ(a[k].reason, b[k].reason);
    }
    // 2^64: a denominator above it cannot be held in a 64-bit integer, so the run must reach at
    // least one angle or velocity that only exact rationals represent.
    const mpz_class beyond = mpz_class(1) << 64;
    bool large = false;
    for (const auto& f : a)
        large = large || f.state[0].get_den() > beyond || f.state[1].get_den() > beyond;
    EXPECT_TRUE(large);
    // The sampled grid bounds every denominator.
    for (const auto& f : a)
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_LE(f.state[i].get_den(), mpz_class("1000000000000000000000000"));
}

} // namespace
} // namespace talvek::phase2
