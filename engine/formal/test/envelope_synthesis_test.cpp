// Synthesis end to end without HTTP: Z3 proposes, the exact checker decides.
#include "common/digest.hpp"
#include "formal/envelope_synthesis.hpp"
#include "formal/exact_checker.hpp"
#include "formal/exact_number.hpp"
#include "formal/test/kinematics_fixtures.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace talvek;
using namespace talvek::formal;
using namespace talvek::formal::test;

namespace {

// Runs synthesis and fails the test with the error message if it errs. It then returns an empty
// result, so later expectations fail instead of crashing.
EnvelopeResult synthesize(const EnvelopeRequest& request, const ProducerOptions& options = {}) {
    auto result = synthesize_envelope(request, options);
    EXPECT_TRUE(result) << (result ? "" : result.error().message);
    return result ? *result : EnvelopeResult{};
}

bool has_line(const EnvelopeResult& r, const std::string& text) {
    return std::any_of(r.logs.begin(), r.logs.end(),
                       [&](const std::string& line) { return line.find(text) != line.npos; });
}

// Margin of the request's kinematics at another speed, computed here from the formula.
mpq_class margin_at(const Kinematics& k, const mpq_class& v_kph) {
    // Recomputes the margin apart from both solver and checker. Speed is v·5/18 m/s and
    // deceleration is min(μ·9.81, |limit|). The latencies are summed in seconds, and the margin is
    // obstacle minus v·latency minus v²/(2·decel). It needs a nonzero deceleration, which the
    // parser already requires.
    const mpq_class v = v_kph * 5 / 18;
    const mpq_class decel =
        std::min<mpq_class>(k.friction_mu * mpq_class(981, 100), abs(k.brake_accel_limit));
    const mpq_class latency_s = (k.can_latency_ms + k.sensor_latency_ms + k.brake_delay_ms) / 1000;
    return k.obstacle_distance_m - v * latency_s - v * v / (2 * decel);
}

} // namespace

// Figures are compared as two-decimal texts, so binary64 rounding cannot flip them. μ·9.81 exceeds
// 6.5, so the actuator limit governs. 59.35 m of braking at 6.5 m/s² matches (27.78 m/s)²/13, i.e.
// 100 km/h. A required deceleration above -6.5 means less braking than the limit would already
// keep the margin.
TEST(EnvelopeSynthesis, NominalScenarioIsSafeWithAMarginOf430) {
    const EnvelopeResult r = synthesize(scenario({}));
    EXPECT_TRUE(r.is_safe);
    EXPECT_EQ(decimal_text(mpq_class(r.current_margin), 2), "4.30");
    EXPECT_EQ(decimal_text(mpq_class(r.reaction_distance_m), 2), "2.97");
    EXPECT_EQ(decimal_text(mpq_class(r.braking_distance_m), 2), "59.35");
    EXPECT_EQ(r.effective_decel_ms2, -6.5);
    EXPECT_EQ(r.current_check.status, "accepted");
    EXPECT_TRUE(r.synthesized.remediable);
    EXPECT_EQ(r.synthesized.v_safe_max_kph, 102.2);
    EXPECT_EQ(r.candidate_checks.at("speed").status, "accepted");
    EXPECT_EQ(r.candidate_checks.at("latency").status, "accepted");
    EXPECT_EQ(r.candidate_checks.at("deceleration").status, "accepted");
    EXPECT_GT(*r.synthesized.t_latency_max_ms, 107.0);
    EXPECT_GT(*r.synthesized.a_required_ms2, -6.5); // less than the limit is needed
    EXPECT_TRUE(has_line(r, "Model SAT:"));
    EXPECT_TRUE(has_line(r, "Invariant satisfied:"));
    EXPECT_TRUE(has_line(r, "Synthesized v_max <= 102.2 km/h"));
    EXPECT_TRUE(has_line(r, "Synthesized t_filter_max <= "));
    EXPECT_TRUE(has_line(r, "Deceleration boundary: a_req = "));
    EXPECT_FALSE(has_line(r, "breached"));
    EXPECT_FALSE(has_line(r, "UNREPAIRABLE_VIOLATION"));
}

// With μ 0.5, adhesion (4.905 m/s²) is below the actuator limit, so the effective deceleration is
// -μ·9.81 rounded to the nearest double. The largest safe speed solves a quadratic, and its root
// is irrational. The grid value must therefore be shown safe, and the next step unsafe, by exact
// arithmetic.
TEST(EnvelopeSynthesis, LowFrictionBreachGetsACheckedSpeedJustBelowTheIrrationalBoundary) {
    const EnvelopeRequest request = scenario({2, 5, 99, 0.5});
    const EnvelopeResult r = synthesize(request);
    EXPECT_FALSE(r.is_safe);
    EXPECT_EQ(r.current_check.status, "rejected");
    EXPECT_FALSE(r.current_check.reason.empty());
    EXPECT_EQ(decimal_text(mpq_class(r.current_margin), 2), "-15.00");
    EXPECT_EQ(r.effective_decel_ms2,
              -nearest_double(request.kinematics.friction_mu * mpq_class(981, 100)));
    ASSERT_TRUE(r.synthesized.v_safe_max_kph);
    EXPECT_TRUE(r.synthesized.remediable);
    EXPECT_EQ(r.candidate_checks.at("speed").status, "accepted");

    // The exact margin at the reported speed keeps 1.5 m; 0.1 km/h more falls short.
    const mpq_class v(*r.synthesized.v_safe_max_kph);
    const Kinematics& k = request.kinematics;
    EXPECT_GE(margin_at(k, v), k.required_margin_m);
    EXPECT_LT(margin_at(k, v + mpq_class(1, 10)), k.required_margin_m);
    EXPECT_EQ(*r.synthesized.v_safe_max_kph, 89.1);

    // Braking alone at 100 km/h on μ 0.5 eats more than the margin: no latency repairs it.
    EXPECT_FALSE(r.synthesized.t_latency_max_ms);
    // No latency candidate exists, so none is sent to the checker.
    EXPECT_EQ(r.candidate_checks.count("latency"), 0u);
    EXPECT_LT(*r.synthesized.a_required_ms2, r.effective_decel_ms2); // beyond adhesion
    EXPECT_TRUE(has_line(r, "Invariant breached:"));
    EXPECT_TRUE(has_line(r, "Synthesized v_max <= 89.1 km/h"));
    EXPECT_TRUE(has_line(r, "Z3: one step further UNSAT; checker accepted")); // 89.2 km/h
    EXPECT_TRUE(has_line(r, "Deceleration boundary:"));
    // The certificate text carries the check-sat and get-unsat-core commands alongside the model.
    EXPECT_NE(r.unsat_core_or_proof.find("(get-unsat-core)"), std::string::npos);
    EXPECT_NE(r.unsat_core_or_proof.find("(check-sat)"), std::string::npos);
    EXPECT_NE(r.synthesized.remediation_strategy.find("89.1 km/h"), std::string::npos);
}

// At 1.2 m the margin is below 1.5 m even at zero speed, so no speed, latency or deceleration
// repairs it, and no safe speed is reported.
TEST(EnvelopeSynthesis, ObstacleInsideTheRequiredMarginIsUnrepairable) {
    EnvelopeRequest request = scenario({});
    request.kinematics.obstacle_distance_m = mpq_class(6, 5); // 1.2 m < 1.5 m
    const EnvelopeResult r = synthesize(request);
    EXPECT_FALSE(r.is_safe);
    EXPECT_FALSE(r.synthesized.remediable);
    EXPECT_FALSE(r.synthesized.v_safe_max_kph);
    EXPECT_TRUE(has_line(r, "UNREPAIRABLE_VIOLATION"));
    EXPECT_EQ(r.current_check.status, "rejected");
}

// At zero speed the reaction and braking distances vanish, so the margin is the whole obstacle
// distance. Latency has no bound, and the required deceleration is 0.
TEST(EnvelopeSynthesis, AtStandstillEveryLatencyAndNoDecelerationKeepTheMargin) {
    const EnvelopeResult r = synthesize(scenario({2, 5, 99, 0.85, 0}));
    EXPECT_TRUE(r.is_safe);
    EXPECT_EQ(r.current_margin, 61.63 + 5.0);     // nothing to stop: the whole distance
    EXPECT_FALSE(r.synthesized.t_latency_max_ms); // unbounded
    EXPECT_TRUE(has_line(r, "every latency keeps the margin"));
    EXPECT_EQ(r.synthesized.a_required_ms2, 0.0);
    EXPECT_EQ(r.candidate_checks.at("deceleration").status, "accepted");
    EXPECT_EQ(r.candidate_checks.at("speed").status, "accepted");
    EXPECT_TRUE(r.synthesized.remediable);
}

// The inputs are the exact binary64 values of these JSON numbers. The current margin holds, and
// the speed bound lands on the 0.1 km/h grid at 87.9.
TEST(EnvelopeSynthesis, AutowareFixturePassesTheCurrentInputCheck) {
    auto parsed = parse_envelope_request({{"node_id", "Sn-DECEL-LIMIT"},
                                          {"kinematics",
                                           {{"v0_kph", 86.28216716245572},
                                            {"obstacle_distance_m", 51.203912630579296},
                                            {"can_latency_ms", 3},
                                            {"sensor_latency_ms", 100},
                                            {"brake_delay_ms", 50},
                                            {"friction_mu", 0.85},
                                            {"brake_accel_limit", -6.5},
                                            {"required_margin_m", 1.5}}}});
    const EnvelopeResult r = synthesize(*parsed.request);
    EXPECT_TRUE(r.is_safe);
    EXPECT_EQ(r.current_check.status, "accepted");
    EXPECT_EQ(r.candidate_checks.at("speed").status, "accepted");
    EXPECT_EQ(r.synthesized.v_safe_max_kph, 87.9);
}

TEST(EnvelopeSynthesis, RationalTextsAreTakenExactly) {
    // 0.85 as a number is a binary64 slightly below 17/20; as a text it is 17/20 itself.
    auto as_text = scenario_request({});
    as_text["kinematics"]["obstacle_distance_m"] = "6663/100";
    as_text["kinematics"]["friction_mu"] = "0.85";
    const EnvelopeResult text = synthesize(*parse_envelope_request(as_text).request);
    const EnvelopeResult number = synthesize(scenario({}));
    EXPECT_TRUE(text.is_safe);
    // Exact texts change the pinned values, so the script and its hash differ, yet the grid speed
    // comes out the same.
    EXPECT_NE(text.model_hash, number.model_hash);
    EXPECT_EQ(text.synthesized.v_safe_max_kph, number.synthesized.v_safe_max_kph);
}

// The same request repeats both digests, so they depend on the input alone. A different request
// changes both. The two hashes name different texts, so they never coincide.
TEST(EnvelopeSynthesis, DigestsNameTheEncodingAndTheCheckerReport) {
    const EnvelopeResult first = synthesize(scenario({2, 5, 99, 0.5}));
    const EnvelopeResult again = synthesize(scenario({2, 5, 99, 0.5}));
    const EnvelopeResult other = synthesize(scenario({}));
    EXPECT_EQ(first.model_hash.size(), 64u);
    EXPECT_EQ(first.model_hash, again.model_hash);
    EXPECT_EQ(first.proof_hash, again.proof_hash);
    EXPECT_NE(first.model_hash, other.model_hash);
    EXPECT_NE(first.proof_hash, other.proof_hash);
    EXPECT_NE(first.model_hash, first.proof_hash);
}

// A resource limit of 1 leaves every Z3 query undecided. The current-input verdict comes from the
// exact checker, so it is still decided (rejected). An undecided solver is not reported as
// unrepairable.
TEST(EnvelopeSynthesis, ASolverThatGivesUpLeavesNoRepairButADecidedCurrentCheck) {
    ProducerOptions starved;
    starved.resource_limit = 1; // Z3 stops at once, as it would at the time limit
    const EnvelopeResult r = synthesize(scenario({2, 5, 99, 0.5}), starved);
    EXPECT_FALSE(r.synthesized.remediable);
    EXPECT_EQ(r.current_check.status, "rejected");
    EXPECT_FALSE(r.is_safe);
    EXPECT_TRUE(has_line(r, "Solver stopped undecided"));
    EXPECT_FALSE(has_line(r, "UNREPAIRABLE_VIOLATION"));

    // With no time at all there is no repair, but the checker still accepts the nominal input, so
    // is_safe stays true.
    ProducerOptions no_time;
    no_time.time_limit = std::chrono::milliseconds(0);
    const EnvelopeResult late = synthesize(scenario({}), no_time);
    EXPECT_FALSE(late.synthesized.remediable);
    EXPECT_TRUE(late.is_safe); // from the checker
    EXPECT_EQ(late.current_check.status, "accepted");
    EXPECT_TRUE(has_line(late, "time limit reached"));
}

// Uses the breaching scenario so that the missing latency bound appears as null. An accepted
// candidate check carries only its status, and a rejected one adds a reason text.
TEST(EnvelopeSynthesis, AnswerDocumentCarriesEveryField) {
    const nlohmann::json doc = envelope_json(synthesize(scenario({2, 5, 99, 0.5})));
    for (const char* field :
         {"schema_version", "scope", "optimality", "input_semantics", "is_safe", "current_margin",
          "stopping_distance_m", "reaction_distance_m", "braking_distance_m", "effective_decel_ms2",
          "synthesized_parameters", "current_check", "candidate_checks", "model_hash", "proof_hash",
          "unsat_core_or_proof", "solver_time_ms", "logs", "trusted"})
        EXPECT_TRUE(doc.contains(field)) << field;
    EXPECT_EQ(doc["schema_version"], "talvek-envelope/0.1");
    EXPECT_EQ(doc["trusted"], false);
    EXPECT_TRUE(doc["synthesized_parameters"]["t_latency_max_ms"].is_null());
    EXPECT_EQ(doc["candidate_checks"]["speed"], nlohmann::json({{"status", "accepted"}}));
    EXPECT_EQ(doc["current_check"]["status"], "rejected");
    EXPECT_TRUE(doc["current_check"]["reason"].is_string());
}

// Forty requests drawn from a fixed seed. Negative distances and latencies of up to 400 ms per
// part reach breaching and unrepairable cases. Every proposed candidate must pass the exact
// checker.
TEST(EnvelopeSynthesis, ProducerAndCheckerAgreeOnRandomKinematics) {
    std::mt19937 random(20261215); // fixed: a failure names a reproducible case
    std::uniform_real_distribution<double> speed(0, 200), distance(-5, 150), latency(0, 400),
        friction(0.05, 1.2), limit(-12, -0.5), margin(0, 5);
    for (int i = 0; i < 40; ++i) {
        const nlohmann::json body = {{"node_id", "G-OP-001"},
                                     {"kinematics",
                                      {{"v0_kph", speed(random)},
                                       {"obstacle_distance_m", distance(random)},
                                       {"can_latency_ms", latency(random)},
                                       {"sensor_latency_ms", latency(random)},
                                       {"brake_delay_ms", latency(random)},
                                       {"friction_mu", friction(random)},
                                       {"brake_accel_limit", limit(random)},
                                       {"required_margin_m", margin(random)}}}};
        // The parse result is dereferenced without a check. The draws keep speed and latencies
        // non-negative, friction at least 0.05 and the brake limit at most -0.5.
        const EnvelopeResult r = synthesize(*parse_envelope_request(body).request);
        const std::string name = body.dump();
        EXPECT_FALSE(has_line(r, "[ERROR]")) << name;
        EXPECT_FALSE(has_line(r, "Solver stopped undecided")) << name;
        for (const auto& [candidate, check] : r.candidate_checks)
            EXPECT_EQ(check.status, "accepted") << candidate << " " << name;
        // remediable must hold exactly when a positive safe speed was found. A safe speed of 0
        // means only standing still keeps the margin.
        EXPECT_EQ(r.synthesized.remediable,
                  r.synthesized.v_safe_max_kph && *r.synthesized.v_safe_max_kph > 0)
            << name;
        // is_safe must follow the exact checker's verdict on the current input, whatever the
        // solver did.
        EXPECT_EQ(r.is_safe, r.current_check.status == "accepted") << name;
    }
}
