/*
 * Tests replay_counterexample and the requirement monitor on runs produced by simulation alone.
 * CrossingRun drives the braking model toward a 50 m stop line using the lowest input on every
 * tick, and the first tick the monitor marks as failed bounds the claimed trace. The exact prefix
 * must be confirmed, and each tampered copy must come back as a mismatch with a message. A second
 * test walks the response monitor's deadlines tick by tick.
 */
#include "temporal/check/replay.hpp"
#include "temporal/check/test/temporal_fixtures.hpp"

namespace talvek::temporal::test {
namespace {

// The gentlest braking every tick: the car passes a 50 m stop line, found here without Z3.
struct CrossingRun {
    // Members initialise in declaration order, so input must come before run and run before
    // violation; violation is -1 if the monitor never fails.
    TemporalInput input = parsed(braking_input("50"));
    Trace run = simulate(input, lowest_inputs(input));
    int violation = watch_requirement(input, run).first_failure.value_or(-1);
};

TEST(TemporalReplay, ConfirmsAnExactRunAndRefusesTamperedOnes) {
    CrossingRun crossing;
    ASSERT_GT(crossing.violation, 0);
    // The claimed trace covers ticks 0 through the violation inclusive, so its length is violation
    // + 1.
    const Trace claimed(crossing.run.begin(), crossing.run.begin() + crossing.violation + 1);
    EXPECT_EQ(replay_counterexample(crossing.input, claimed, crossing.violation).verdict,
              ReplayVerdict::confirmed);

    struct Tamper {
        const char* what;
        std::function<void(Trace&, int&)> edit;
    };
    // An input set to 0 stays inside its bounds of -1/2 to 1/2, but it no longer reproduces the
    // states that follow. Moving the claimed failure by one tick in either direction must also be
    // refused.
    const Tamper tampers[] = {
        {"a state nudged by a billionth",
         [](Trace& r, int&) { r[7].states[0].number += mpq_class(1, 1000000000); }},
        {"an input outside its bounds", [](Trace& r, int&) { r[3].inputs[0].number = 2; }},
        {"an input changed after the fact", [](Trace& r, int&) { r[3].inputs[0].number = 0; }},
        {"the failure claimed a tick early", [](Trace&, int& v) { --v; }},
        {"the failure claimed a tick late", [](Trace&, int& v) { ++v; }},
        {"a tick missing its state", [](Trace& r, int&) { r[2].states.pop_back(); }},
    };
    // Each tamper works on its own copy of the trace and its own copy of the violation tick.
    for (const auto& tamper : tampers) {
        Trace forged = claimed;
        int violation = crossing.violation;
        tamper.edit(forged, violation);
        const ReplayReport report = replay_counterexample(crossing.input, forged, violation);
        EXPECT_EQ(report.verdict, ReplayVerdict::mismatch) << tamper.what;
        EXPECT_FALSE(report.message.empty()) << tamper.what;
    }
}

TEST(TemporalReplay, ResponseMonitorTracksOpenDeadlines) {
    const TemporalInput input = parsed(response_input(5));
    // 21 ticks of inputs for horizon 20, each holding a single fault value, all false to start.
    std::vector<std::vector<Value>> faults(21, {Value{0, false}});
    faults[2][0].truth = true; // answered at tick 8: six ticks, one too late
    faults[4][0].truth = true; // already braking; its deadline 9 is met at tick 8
    // Fault at tick 2 latches braking at tick 3, where velocity is 25; it then goes 20, 15, 10, 5
    // and reaches 0 at tick 8, so safe first holds at 8. With within_ticks 5, the deadlines are 2
    // + 5 = 7 and 4 + 5 = 9.
    const RequirementWatch watch = watch_requirement(input, simulate(input, faults));
    ASSERT_EQ(watch.first_failure, 7);
    EXPECT_EQ(watch.ticks[2].new_deadline, 7);
    EXPECT_EQ(watch.ticks[4].new_deadline, 9);
    EXPECT_EQ(watch.ticks[4].oldest_deadline, 7);
    EXPECT_EQ(watch.ticks[7].oldest_deadline, 9); // the failed obligation is closed
    EXPECT_TRUE(watch.ticks[7].failed);
    EXPECT_FALSE(watch.ticks[8].failed);
    EXPECT_FALSE(watch.ticks[8].oldest_deadline); // "safe" at tick 8 answers the rest
}

} // namespace
} // namespace talvek::temporal::test
