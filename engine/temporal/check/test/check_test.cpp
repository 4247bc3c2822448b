/*
 * Exercises check_temporal_input end to end on parsed documents, checking the fixed shape of the
 * result record and the verdict combination each path produces. The paths are a bounded hold with
 * a sample replay at the lowest inputs, induction proofs with and without a candidate, and
 * confirmed counterexamples for invariant and response requirements. They also cover solver
 * timeouts, the exact replay's size cap and a counterexample that only an irrational value
 * satisfies. The tests read the per-tick observations to pin down exact values, deadlines, source
 * links and where failures are marked.
 */
#include "temporal/check/solver_queries.hpp"
#include "temporal/check/test/temporal_fixtures.hpp"

namespace talvek::temporal::test {
namespace {

// The same limits, defaulting to TemporalLimits, drive both parsing and checking.
nlohmann::json check(const nlohmann::json& document, const TemporalLimits& limits = {}) {
    return check_temporal_input(parsed(document, limits), limits);
}

const nlohmann::json& observations(const nlohmann::json& record) {
    return record["trace"]["observations"];
}

// These are the fields every record carries whatever the outcome; timings are only required to be
// non-negative.
void expect_record_shape(const nlohmann::json& record) {
    EXPECT_EQ(record["schema_version"], 1);
    EXPECT_EQ(record["trusted"], false);
    for (const char* key : {"semantic_result", "solver_status", "checker_status", "scope",
                            "reason_code", "applicability"})
        EXPECT_TRUE(record[key].is_string()) << key;
    for (const char* key : {"encode_ms", "solve_ms", "replay_ms", "total_ms"})
        EXPECT_GE(record["timings"][key].get<double>(), 0.0) << key;
    EXPECT_NE(record["applicability"].get<std::string>().find("model-level result"),
              std::string::npos);
}

TEST(TemporalCheck, BrakingModelHoldsToTheHorizon) {
    const nlohmann::json record = check(braking_input("60"));
    expect_record_shape(record);
    EXPECT_EQ(record["semantic_result"], "holds_to_horizon") << record["details"].dump();
    EXPECT_EQ(record["solver_status"], "unsat");
    EXPECT_EQ(record["checker_status"], "sample_replayed");
    EXPECT_EQ(record["scope"], "bounded: ticks 0..100");
    EXPECT_EQ(record["reason_code"], "");
    // 101 observations are the horizon of 100 plus tick 0, one per tick of the lowest-input run.
    ASSERT_EQ(observations(record).size(), 101u);
    // The sample run takes every input at its lowest value: braking at 5.5 m/s².
    const nlohmann::json& first = observations(record)[0];
    EXPECT_EQ(first["state"]["velocity"], "25");
    EXPECT_EQ(first["velocity"], 25.0);
    EXPECT_EQ(first["measured_acceleration"], -5.5);
    // A 1/10 s tick (tick 10 sits at 1.0 s) at 5.5 m/s² gives 25 − 5.5 × 0.1 = 24.45 = 489/20. The
    // state is exact text, while the kinematic copy above it is a double.
    EXPECT_EQ(observations(record)[1]["state"]["velocity"], "489/20");
    EXPECT_EQ(observations(record)[10]["time_seconds"], 1.0);
    for (const auto& entry : observations(record))
        EXPECT_FALSE(entry.contains("failed_rows"));
}

TEST(TemporalCheck, BrakingInvariantIsProvedByInductionWithTheCandidate) {
    nlohmann::json document = braking_input("60");
    document["operation"] = "prove_invariant";
    document["invariant_candidate"] = kBrakingCandidate;
    const nlohmann::json record = check(document);
    EXPECT_EQ(record["semantic_result"], "proved") << record["details"].dump();
    // k=1 means the step case from a single tick where condition and candidate hold was already
    // unsat.
    EXPECT_EQ(record["scope"], "unbounded: k-induction at k=1");
    EXPECT_EQ(record["details"]["k"], 1);
    EXPECT_EQ(record["reason_code"], "");
    EXPECT_EQ(record["checker_status"], "sample_replayed");
}

TEST(TemporalCheck, InductionWithoutACandidateStaysBounded) {
    nlohmann::json document = braking_input("60");
    document["operation"] = "prove_invariant";
    document["horizon"] = 20;
    const nlohmann::json record = check(document);
    EXPECT_EQ(record["semantic_result"], "holds_to_horizon") << record["details"].dump();
    // Without a candidate the step case stays sat at every depth up to kMaxInductionDepth. The
    // result then falls back to the bounded hold, with k left at the last depth tried.
    EXPECT_EQ(record["reason_code"], "induction_inconclusive");
    EXPECT_EQ(record["scope"], "bounded: ticks 0..20");
    EXPECT_EQ(record["details"]["k"], kMaxInductionDepth);
}

TEST(TemporalCheck, CandidateThatFailsOnARealRunProvesNothing) {
    nlohmann::json document = braking_input("60");
    document["operation"] = "prove_invariant";
    document["horizon"] = 10;
    document["invariant_candidate"] = "velocity >= 25"; // false from the first braking tick
    const nlohmann::json record = check(document);
    // The base case finds a real run that breaks the candidate, so induction stops at once; the
    // bounded result still stands.
    EXPECT_EQ(record["semantic_result"], "holds_to_horizon");
    EXPECT_EQ(record["reason_code"], "induction_inconclusive");
}

TEST(TemporalCheck, BrakingPastTheStopLineIsAConfirmedCounterexample) {
    const nlohmann::json record = check(braking_input("50"));
    expect_record_shape(record);
    EXPECT_EQ(record["semantic_result"], "violated");
    EXPECT_EQ(record["solver_status"], "sat");
    EXPECT_EQ(record["checker_status"], "replay_confirmed") << record["details"].dump();
    EXPECT_EQ(record["reason_code"], "counterexample");
    const int violation = record["details"]["violation_tick"];
    const nlohmann::json& trace = observations(record);
    // The trace is cut at the violation tick, so its last observation is the failing one and no
    // earlier tick is marked.
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(violation) + 1);
    EXPECT_EQ(trace.back()["failed_rows"], nlohmann::json::array({"requirement"}));
    EXPECT_GT(trace.back()["position"].get<double>(), 50.0);
    for (std::size_t t = 0; t + 1 < trace.size(); ++t)
        EXPECT_FALSE(trace[t].contains("failed_rows")) << t;
    // Even the gentlest braking (5.5 m/s²) is still short of 50 m at tick 28.
    EXPECT_GE(violation, 29);
    // Real inputs are written as exact rational text, not as doubles.
    EXPECT_TRUE(trace[0]["inputs"]["decel_noise"].is_string());
}

TEST(TemporalCheck, ResponseWithinItsDeadlineHolds) {
    const nlohmann::json record = check(response_input(6));
    EXPECT_EQ(record["semantic_result"], "holds_to_horizon") << record["details"].dump();
    EXPECT_EQ(record["checker_status"], "sample_replayed");
    EXPECT_NE(record["applicability"].get<std::string>().find("deadline after it"),
              std::string::npos);
    const nlohmann::json& trace = observations(record);
    // A horizon of 20 gives 21 observations.
    ASSERT_EQ(trace.size(), 21u);
    // Outputs are listed in name order, fault before safe, each as a name and a value.
    EXPECT_EQ(
        trace[0]["outputs"],
        nlohmann::json::parse(R"([{"name":"fault","value":false},{"name":"safe","value":false}])"));
    // A source reference attaches only to the observation of its own tick, so tick 2 has none.
    EXPECT_EQ(trace[3]["incoming"]["source"]["document_id"], "REQ-BRK-7");
    EXPECT_EQ(trace[3]["incoming"]["source"]["end"], 188);
    EXPECT_FALSE(trace[2].contains("incoming"));
}

TEST(TemporalCheck, LateResponseIsACounterexampleWithItsDeadlines) {
    const nlohmann::json record = check(response_input(5));
    EXPECT_EQ(record["semantic_result"], "violated");
    EXPECT_EQ(record["checker_status"], "replay_confirmed") << record["details"].dump();
    const int violation = record["details"]["violation_tick"];
    const nlohmann::json& trace = observations(record);
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(violation) + 1);
    // The fault that is not answered in time is the one five ticks before the violation.
    const nlohmann::json& fault_tick = trace[static_cast<std::size_t>(violation - 5)];
    EXPECT_EQ(fault_tick["state"]["braking"], false);
    // The trigger at violation − 5 opens a deadline exactly five ticks on. Being the only open
    // obligation, it is also the oldest deadline, and the monitor fails at that tick because no
    // response came in between.
    EXPECT_EQ(fault_tick["new_deadline"], violation);
    EXPECT_EQ(fault_tick["oldest_deadline"], violation);
    EXPECT_EQ(trace.back()["failed_rows"], nlohmann::json::array({"requirement"}));
    // outputs[1] is the second signal in name order, safe, which is still false when the deadline
    // expires.
    EXPECT_EQ(trace.back()["outputs"][1]["value"], false);
}

TEST(TemporalCheck, SolverPastItsTimeLimitIsATimeout) {
    // Cubic couplings over many ticks: far beyond what the solver settles in a millisecond.
    const nlohmann::json document = nlohmann::json::parse(R"({
      "schema_version": 1, "operation": "bounded_check",
      "model": {
        "states": [{"name": "x", "initial": "1/3"}, {"name": "y", "initial": "2/7"}],
        "inputs": [{"name": "u", "min": "-1", "max": "1"}, {"name": "w", "min": "-1", "max": "1"}],
        "updates": {"x": "x^3 - 2 * x * y^2 + u * y", "y": "y^3 + x^2 * y - w * x + 1/5"}
      },
      "requirement": {"kind": "invariant", "condition": "x^2 + y^2 != 7/5 or x * y > 1/9"},
      "horizon": 40
    })");
    // 1 ms runs out while the query is still being built; 150 ms interrupts the solver itself.
    for (const int limit_ms : {1, 150}) {
        TemporalLimits limits;
        limits.solver_timeout_ms = limit_ms;
        const nlohmann::json record = check(document, limits);
        expect_record_shape(record);
        // Whether decide finds the deadline already passed or the solver comes back interrupted,
        // the record is the same.
        EXPECT_EQ(record["solver_status"], "timeout") << limit_ms;
        EXPECT_EQ(record["reason_code"], "solver_timeout") << limit_ms;
        EXPECT_EQ(record["semantic_result"], "unknown") << limit_ms;
        EXPECT_EQ(record["checker_status"], "not_run") << limit_ms;
        // An undecided check reports no trace, since no replay runs.
        EXPECT_TRUE(observations(record).empty()) << limit_ms;
    }
}

} // namespace
} // namespace talvek::temporal::test

namespace talvek::temporal::test {
namespace {

TEST(TemporalCheck, ExactReplayStopsWhereValuesOutgrowItsBound) {
    // Squaring doubles the digits every tick: the exact sample run must stop, not swallow memory.
    const nlohmann::json document = {
        {"schema_version", 1},
        {"operation", "bounded_check"},
        {"model", {{"states", {{{"name", "x"}, {"initial", "1/3"}}}}, {"updates", {{"x", "x^2"}}}}},
        {"requirement", {{"kind", "invariant"}, {"condition", "x == x"}}},
        {"horizon", 60}};
    const nlohmann::json record = check(document);
    // x == x holds on every run, so the solver side is unsat and only the sample replay is
    // affected by the size cap.
    EXPECT_EQ(record["solver_status"], "unsat");
    EXPECT_EQ(record["semantic_result"], "holds_to_horizon");
    EXPECT_EQ(record["checker_status"], "not_run") << record["details"]["message"];
    const std::size_t ticks = observations(record).size();
    // Tick t holds (1/3)^(2^t), whose denominator has about 1.585 × 2^t bits. That is about 51,937
    // bits at tick 15 and 103,874 at tick 16, so simulate stops before tick 16 with 16 ticks,
    // inside the window checked here.
    EXPECT_GT(ticks, 10u);
    EXPECT_LT(ticks, 20u);
}

} // namespace
} // namespace talvek::temporal::test

namespace talvek::temporal::test {
namespace {

TEST(TemporalCheck, IrrationalCounterexampleIsReportedButNotReplayed) {
    // Only u = √2 breaks the condition: no rational run exists for the replay to take.
    const nlohmann::json document = {
        {"schema_version", 1},
        {"operation", "bounded_check"},
        {"model",
         {{"states", {{{"name", "x"}, {"initial", "0"}}}},
          {"inputs", {{{"name", "u"}, {"min", "0"}, {"max", "2"}}}},
          {"updates", {{"x", "u"}}}}},
        {"requirement", {{"kind", "invariant"}, {"condition", "x^2 != 2"}}},
        {"horizon", 1}};
    const nlohmann::json record = check(document);
    EXPECT_EQ(record["solver_status"], "sat");
    EXPECT_EQ(record["semantic_result"], "violated");
    // The solver's sat stands as the semantic result, but with no rational run to replay the
    // record carries no observations.
    EXPECT_EQ(record["checker_status"], "not_run") << record["details"]["message"];
    EXPECT_TRUE(observations(record).empty());
}

} // namespace
} // namespace talvek::temporal::test
