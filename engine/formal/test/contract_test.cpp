// Supplier contract checks with Z3: verdicts, boundary counterexamples, refused requests.
#include "contract_fixtures.hpp"
#include "formal/contract_check.hpp"
#include "formal/contract_json.hpp"
#include "formal/contract_request.hpp"

#include <gtest/gtest.h>

using namespace talvek::formal;
using namespace talvek::formal::test;
using nlohmann::json;

namespace {

// Parses the body and checks it. If parsing refuses the body, it records a test failure with the
// first issue and returns null JSON, so the caller's expectations fail rather than dereferencing
// an empty request.
json check(const json& body, ContractOptions options = {}) {
    auto parsed = parse_contracts_request(body);
    EXPECT_TRUE(parsed.request) << (parsed.issues.empty() ? "" : parsed.issues[0].msg);
    if (!parsed.request)
        return json();
    return contracts_json(*parsed.request, check_contracts(*parsed.request, options));
}

// A minimal pair: a source with guarantees only and a target with assumptions only, enough to test
// one clause at a time.
json pair(const json& guarantees, const json& assumptions) {
    json source = {{"component_id", "S"}};
    source["guarantees"] = guarantees;
    json target = {{"component_id", "T"}};
    target["assumptions"] = assumptions;
    return {{"source_contract", source}, {"target_contract", target}};
}

// Matches substrings across all log lines, so tests pin fragments of the log rather than whole
// lines.
bool any_log_has(const json& result, const std::string& text) {
    for (const auto& line : result["logs"])
        if (line.get<std::string>().find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

// The counterexample sits at 18, the largest latency the source guarantees, rather than at some
// value just above 15. The proof hash is 64 characters long and is the same when the request is
// checked again.
TEST(Contracts, LegacyCameraLatencyBreaksTheBudgetAtEighteen) {
    const json r = check(legacy_camera_request());
    EXPECT_EQ(r["schema_version"], "talvek-contracts/0.1");
    EXPECT_EQ(r["is_compatible"], false);
    EXPECT_EQ(r["counterexample"], (json{{"latency_ms", 18}}));
    ASSERT_EQ(r["violated_clauses"].size(), 1u);
    const json& v = r["violated_clauses"][0];
    EXPECT_EQ(v["variable"], "latency_ms");
    EXPECT_EQ(v["target_assumption"], "latency_ms <= 15 ms");
    EXPECT_EQ(v["source_guarantee"], "latency_ms <= 18 ms");
    EXPECT_EQ(v["counterexample_value"], 18);
    EXPECT_EQ(v["unit"], "ms");
    EXPECT_EQ(v["description"], "clause on latency_ms");
    EXPECT_NE(r["mismatch_reason"].get<std::string>().find("latency_ms = 18 ms"),
              std::string::npos);
    EXPECT_TRUE(any_log_has(r, "fps >= 20 fps: G_source ∧ ¬A UNSAT — Discharged"));
    EXPECT_TRUE(any_log_has(r, "INCOMPATIBLE"));
    EXPECT_EQ(r["trusted"], false);
    EXPECT_EQ(r["proof_hash"].get<std::string>().size(), 64u);
    EXPECT_EQ(check(legacy_camera_request())["proof_hash"], r["proof_hash"]);
}

TEST(Contracts, Gen2CameraFitsTheBudget) {
    const json r = check(gen2_camera_request());
    EXPECT_EQ(r["is_compatible"], true);
    EXPECT_TRUE(r["counterexample"].is_null());
    EXPECT_TRUE(r["violated_clauses"].empty());
    EXPECT_EQ(r["mismatch_reason"], "");
    EXPECT_TRUE(any_log_has(r, "COMPATIBLE: all 2 target assumptions discharged"));
    EXPECT_NE(r["proof_hash"], check(legacy_camera_request())["proof_hash"]);
}

// Each case gives guarantees, one assumption, the expected counterexample and whether it lies on
// an attained bound. With upper bounds of 18 and 17 the tighter 17 is used. An equality guarantee
// of 16 gives 16. A strict assumption below 15.5 breaks at 15.5 itself. In the last case any value
// in 0 to 2.25 other than 1 breaks the equality, so no boundary is expected.
TEST(Contracts, CounterexamplesSitAtTheBoundaryTheGuaranteesAllow) {
    struct Case {
        json guarantees;
        json assumption;
        double value;
        bool boundary;
    };
    const Case cases[] = {
        {json::array({clause("x", ">=", 10, "")}), clause("x", ">=", 12, ""), 10, true},
        {json::array({clause("x", "<=", 18, ""), clause("x", "<=", 17, "")}),
         clause("x", "<=", 15, ""), 17, true},
        {json::array({clause("x", "==", 16, "")}), clause("x", "<=", 15, ""), 16, true},
        {json::array({clause("x", "<=", 15.5, "")}), clause("x", "<", 15.5, ""), 15.5, true},
        {json::array({clause("x", ">=", 0, ""), clause("x", "<=", 2.25, "")}),
         clause("x", "==", 1, ""), 0, false},
    };
    // The value is compared only for boundary cases, because a non-boundary counterexample may be
    // any value the solver picks.
    for (const auto& c : cases) {
        const json r = check(pair(c.guarantees, json::array({c.assumption})));
        ASSERT_EQ(r["violated_clauses"].size(), 1u) << c.guarantees.dump();
        const json& v = r["violated_clauses"][0];
        EXPECT_EQ(v["at_boundary"], c.boundary) << c.guarantees.dump();
        if (c.boundary) {
            EXPECT_EQ(v["counterexample_value"], c.value) << c.guarantees.dump();
        }
    }
    // A strict guarantee has no attained edge: any value between the bounds breaks the budget.
    const json strict = check(
        pair(json::array({clause("x", "<", 18, "")}), json::array({clause("x", "<=", 15, "")})));
    // Only the open interval is checked, since the solver may return any value inside it.
    const double value = strict["counterexample"]["x"];
    EXPECT_GT(value, 15);
    EXPECT_LT(value, 18);
}

// ttc_margin_s appears in no guarantee, so any value below 1.4 breaks it. The covered latency
// clause (12 within 15) stays out of the counterexample, which holds a single entry.
TEST(Contracts, AnAssumptionNoGuaranteeCoversIsBrokenByAFreeValue) {
    const json r = check(pair(json::array({clause("latency_ms", "<=", 12, "ms")}),
                              json::array({clause("latency_ms", "<=", 15, "ms"),
                                           clause("ttc_margin_s", ">=", 1.4, "s")})));
    EXPECT_EQ(r["is_compatible"], false);
    ASSERT_EQ(r["violated_clauses"].size(), 1u);
    const json& v = r["violated_clauses"][0];
    EXPECT_EQ(v["variable"], "ttc_margin_s");
    EXPECT_EQ(v["source_guarantee"], "no guarantee on ttc_margin_s");
    EXPECT_EQ(v["at_boundary"], false);
    EXPECT_LT(r["counterexample"]["ttc_margin_s"].get<double>(), 1.4);
    EXPECT_EQ(r["counterexample"].size(), 1u);
}

// Each malformed body is refused, and its first issue is located by a JSON path from "body".
// Clauses on one variable with two different units are reported against the whole body, as is a
// body that is not an object.
TEST(Contracts, MalformedContractsAreRefusedWithTheirPlace) {
    struct Case {
        json body;
        std::string loc;
    };
    json unknown_op = legacy_camera_request();
    unknown_op["source_contract"]["guarantees"][0]["op"] = "=<";
    json text_value = legacy_camera_request();
    text_value["target_contract"]["assumptions"][1]["value"] = "20";
    json no_target = legacy_camera_request();
    no_target.erase("target_contract");
    json two_units = legacy_camera_request();
    two_units["target_contract"]["assumptions"][0]["unit"] = "s";
    // kMaxClauses + 1 guarantees is one over the cap, which is refused at the guarantees array.
    json too_many = legacy_camera_request();
    too_many["source_contract"]["guarantees"] =
        json(std::vector<json>(kMaxClauses + 1, clause("x", "<=", 1, "")));
    json empty_name = legacy_camera_request();
    empty_name["source_contract"]["guarantees"][1]["variable"] = "";
    const Case cases[] = {
        {unknown_op, R"(["body","source_contract","guarantees",0,"op"])"},
        {text_value, R"(["body","target_contract","assumptions",1,"value"])"},
        {no_target, R"(["body","target_contract"])"},
        {two_units, R"(["body"])"},
        {too_many, R"(["body","source_contract","guarantees"])"},
        {empty_name, R"(["body","source_contract","guarantees",1,"variable"])"},
        {json::array(), R"(["body"])"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_contracts_request(c.body);
        ASSERT_FALSE(parsed.request) << c.loc;
        ASSERT_FALSE(parsed.issues.empty());
        EXPECT_EQ(parsed.issues[0].loc.dump(), c.loc);
    }
}

// A zero time limit stops the solver at once. The result is "undecided", counted as not
// compatible, with no counterexample.
TEST(Contracts, ATimeLimitGivesAnUndecidedResultNotAHang) {
    ContractOptions none;
    none.time_limit = std::chrono::milliseconds(0);
    const json r = check(legacy_camera_request(), none);
    EXPECT_EQ(r["status"], "undecided");
    EXPECT_EQ(r["is_compatible"], false);
    EXPECT_TRUE(r["counterexample"].is_null());
    EXPECT_TRUE(any_log_has(r, "[TIMEOUT]"));
}
