/*
 * Checks parse_phase2_request against a valid body, the inclusive domain edges, and a table of
 * single-field corruptions. Each table case starts from valid_body and replaces or deletes one
 * value at a JSON pointer. It then expects no request and exactly one issue at the given location,
 * so one bad field never spills into others. The last test covers bodies that are not objects and
 * an empty object that fails every required field.
 */
#include "phase2/phase2_request.hpp"

#include <gtest/gtest.h>

namespace talvek::phase2 {
namespace {

using nlohmann::json;

// Angle 4/5 and torque 1/1 lie inside the model's domain, so a test can change one field and
// attribute any issue to that field.
json valid_body() {
    return json::parse(R"({"schema_version":"cp-phase2-telemetry/1","project_id":"p-1",
        "initial_angle":{"numerator":4,"denominator":5},
        "torque_max":{"numerator":1,"denominator":1},"inject_neural_fault":false})");
}

TEST(Phase2Request, ReadsAValidBodyExactly) {
    const ParsedPhase2Request parsed = parse_phase2_request(valid_body());
    ASSERT_TRUE(parsed.request) << json(parsed.issues.size());
    EXPECT_EQ(parsed.request->project_id, "p-1");
    EXPECT_EQ(parsed.request->initial_angle, mpq_class(4, 5));
    EXPECT_EQ(parsed.request->torque_max, 1);
    EXPECT_FALSE(parsed.request->inject_neural_fault);
}

// Both ends of the angle range are inclusive. The largest allowed numerator and denominator are
// accepted together because consecutive integers are coprime and their ratio stays below 1. Torque
// 10 is the inclusive upper edge.
TEST(Phase2Request, AcceptsTheDomainEdges) {
    for (auto [n, d] :
         {std::pair{-1LL, 1LL}, {2LL, 1LL}, {9007199254740990LL, 9007199254740991LL}}) {
        json body = valid_body();
        body["initial_angle"] = {{"numerator", n}, {"denominator", d}};
        EXPECT_TRUE(parse_phase2_request(body).request) << n << "/" << d;
    }
    json body = valid_body();
    body["torque_max"] = {{"numerator", 10}, {"denominator", 1}};
    EXPECT_TRUE(parse_phase2_request(body).request);
}

struct BadCase {
    const char* name;
    const char* pointer; // where the change goes
    const char* value;   // JSON text, or null to remove the key
    json loc;
};

class Phase2BadRequest : public ::testing::TestWithParam<BadCase> {};

TEST_P(Phase2BadRequest, NamesTheField) {
    const BadCase& c = GetParam();
    json body = valid_body();
    const json::json_pointer at(c.pointer);
    // A null value deletes the last key from its parent object, which tests a missing field rather
    // than a JSON null.
    if (c.value == nullptr)
        body[at.parent_pointer()].erase(at.back());
    else
        body[at] = json::parse(c.value);
    const ParsedPhase2Request parsed = parse_phase2_request(body);
    EXPECT_FALSE(parsed.request);
    // Exactly one issue shows the checks are independent; for example, a bad numerator does not
    // also produce a reduction or range issue.
    ASSERT_EQ(parsed.issues.size(), 1u);
    EXPECT_EQ(parsed.issues[0].loc, c.loc);
}

const json kAngle = {"body", "initial_angle"};
const json kAngleN = {"body", "initial_angle", "numerator"};
const json kAngleD = {"body", "initial_angle", "denominator"};
const json kTorque = {"body", "torque_max"};

// The over-budget and under-budget values are ±2^53, one past the limit, and the 30-digit
// numerator exceeds 64 bits. zero_not_reduced fails because gcd(0, 3) is 3. The lambda names each
// case in the test output.
INSTANTIATE_TEST_SUITE_P(
    Table, Phase2BadRequest,
    ::testing::Values(
        BadCase{"wrong_schema",
                "/schema_version",
                R"("cp-phase2-telemetry/2")",
                {"body", "schema_version"}},
        BadCase{"no_schema", "/schema_version", nullptr, {"body", "schema_version"}},
        BadCase{"empty_project", "/project_id", R"("")", {"body", "project_id"}},
        BadCase{"numeric_project", "/project_id", "7", {"body", "project_id"}},
        BadCase{"angle_text", "/initial_angle", R"("0.8")", kAngle},
        BadCase{"numerator_fraction", "/initial_angle/numerator", "0.5", kAngleN},
        BadCase{"numerator_exponent", "/initial_angle/numerator", "4e0", kAngleN},
        BadCase{"numerator_text", "/initial_angle/numerator", R"("4")", kAngleN},
        BadCase{"numerator_over_budget", "/initial_angle/numerator", "9007199254740992", kAngleN},
        BadCase{"numerator_under_budget", "/initial_angle/numerator", "-9007199254740992", kAngleN},
        BadCase{"numerator_beyond_64_bits", "/initial_angle/numerator",
                "123456789012345678901234567890", kAngleN},
        BadCase{"denominator_over_budget", "/initial_angle/denominator", "9007199254740992",
                kAngleD},
        BadCase{"denominator_missing", "/initial_angle/denominator", nullptr, kAngleD},
        BadCase{"denominator_zero", "/initial_angle/denominator", "0", kAngleD},
        BadCase{"denominator_negative", "/initial_angle/denominator", "-5", kAngleD},
        BadCase{"not_reduced", "/initial_angle", R"({"numerator":8,"denominator":10})", kAngle},
        BadCase{"zero_not_reduced", "/initial_angle", R"({"numerator":0,"denominator":3})", kAngle},
        BadCase{"angle_below_domain", "/initial_angle", R"({"numerator":-11,"denominator":10})",
                kAngle},
        BadCase{"angle_above_domain", "/initial_angle", R"({"numerator":201,"denominator":100})",
                kAngle},
        BadCase{"torque_zero", "/torque_max", R"({"numerator":0,"denominator":1})", kTorque},
        BadCase{"torque_above_domain", "/torque_max", R"({"numerator":21,"denominator":2})",
                kTorque},
        BadCase{"fault_text", "/inject_neural_fault", R"("true")", {"body", "inject_neural_fault"}},
        BadCase{"fault_missing", "/inject_neural_fault", nullptr, {"body", "inject_neural_fault"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Any body that is not an object gives one issue at ["body"] with no field checks. An empty object
// gives five issues, one each for the schema, the project, both fractions and the fault flag.
TEST(Phase2Request, RefusesANonObjectAndReportsEveryBadField) {
    for (const char* text : {"[]", "null", "3", R"("x")"}) {
        const ParsedPhase2Request parsed = parse_phase2_request(json::parse(text));
        EXPECT_FALSE(parsed.request) << text;
        ASSERT_EQ(parsed.issues.size(), 1u) << text;
        EXPECT_EQ(parsed.issues[0].loc, json({"body"}));
    }
    const ParsedPhase2Request parsed = parse_phase2_request(json::object());
    EXPECT_EQ(parsed.issues.size(), 5u);
}

} // namespace
} // namespace talvek::phase2
