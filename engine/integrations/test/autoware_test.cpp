// The planner bridge: the bundled ROS 2 file read and flattened, and the evaluation rules.
#include "integrations/autoware_config.hpp"
#include "integrations/autoware_rules.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace talvek::integrations;
using nlohmann::json;

namespace {

// Parses a request body and evaluates it. A refused body fails the current test and yields a null
// json instead of a result.
json evaluate(const json& body) {
    auto parsed = parse_evaluation_request(body);
    EXPECT_TRUE(parsed.request) << body.dump();
    return parsed.request ? evaluate_parameters(*parsed.request) : json();
}

// Linear search over the result's parameters array, returning the first entry whose key matches,
// or nullptr.
const json* entry(const json& result, const std::string& key) {
    for (const auto& p : result["parameters"])
        if (p["key"] == key)
            return &p;
    return nullptr;
}

} // namespace

// Compares the bundled copy byte for byte with the file at TALVEK_PARAMETER_FILE, so editing one
// without the other fails here.
TEST(AutowareConfig, BundlesTheRealParameterFileUnchanged) {
    std::ifstream file(TALVEK_PARAMETER_FILE);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(bundled_parameter_file(), text.str());
}

// Nested sections flatten into dotted keys, and only numeric leaves are kept.
TEST(AutowareConfig, FlattensNestedRosParametersAndKeepsOnlyNumbers) {
    auto parameters = read_ros2_parameters(bundled_parameter_file());
    ASSERT_TRUE(parameters) << parameters.error().message;
    const auto& p = *parameters;
    EXPECT_EQ(p.at("stop_planner.stop_position.max_longitudinal_margin"), 5.0);
    EXPECT_EQ(p.at("stop_planner.stop_position.hold_stop_margin_distance"), 0.0);
    EXPECT_EQ(p.at("slow_down_planner.slow_down_section.longitudinal_margin_span"), -0.1);
    EXPECT_EQ(p.at("voxel_grid_z"), 100000.0);
    EXPECT_EQ(p.count("enable_slow_down"), 0u); // False is not a number
    EXPECT_EQ(p.count("stop_planner.detection_area.enable_stop_behind_goal_for_obstacle"), 0u);
    // The same leaf under two sections stays two parameters.
    EXPECT_EQ(p.at("stop_planner.detection_area.lateral_margin"), 0.0);
    EXPECT_EQ(p.at("slow_down_planner.detection_area.lateral_margin"), 1.0);
}

// The evaluation lists parameters under their rule keys rather than the dotted paths the parsed
// map uses. The bundled file's values breach nothing, and the first listed entry is
// max_longitudinal_margin.
TEST(AutowareConfig, ConfigDocumentEvaluatesBoundParametersUnderTheirRuleKeys) {
    auto config = autoware_config(bundled_parameter_file());
    ASSERT_TRUE(config);
    const json& c = *config;
    EXPECT_EQ(c["schema_version"], "autoware-config/0.1");
    EXPECT_EQ(c["yaml_text"], std::string(bundled_parameter_file()));
    EXPECT_EQ(c["parsed_parameters"]["stop_planner.stop_position.min_longitudinal_margin"], 5.0);
    const json& evaluation = c["evaluation"];
    EXPECT_EQ(evaluation["is_breached"], false);
    ASSERT_TRUE(entry(evaluation, "max_longitudinal_margin"));
    EXPECT_EQ((*entry(evaluation, "max_longitudinal_margin"))["value"], 5.0);
    EXPECT_EQ((*entry(evaluation, "hold_stop_margin_distance"))["evidence_node_id"], "Sn-RADAR");
    EXPECT_EQ((*entry(evaluation, "max_velocity"))["is_violated"], false);
    EXPECT_EQ(evaluation["parameters"][0]["key"], "max_longitudinal_margin");
}

// A top-level list, a nested map without the ROS parameter layout, broken YAML and a bare scalar
// are all refused.
TEST(AutowareConfig, RefusesFilesThatAreNotRosParameterFiles) {
    for (const char* text : {"[1, 2]", "node:\n  params:\n    a: 1\n", "a: [unclosed", "plain"})
        EXPECT_FALSE(read_ros2_parameters(text)) << text;
}

// Each case sends a single parameter, so at most one key can be breached. Margins of 3.5 pass and
// 3.4 fail, and a minimum margin of 1.5 passes while 1.2 fails. The stop acceleration must stay at
// or below -3.0. A full dotted key is judged by its last segment, and an unknown key is never
// violated.
TEST(AutowareRules, ThresholdsAreSafeAndOneTenthBeyondBreaches) {
    const struct {
        const char* key;
        double value;
        bool violated;
    } cases[] = {
        {"max_longitudinal_margin", 3.5, false},
        {"max_longitudinal_margin", 3.4, true},
        {"min_longitudinal_margin", 1.5, false},
        {"min_longitudinal_margin", 1.2, true},
        {"emergency_stop_acceleration", -3.0, false},
        {"emergency_stop_acceleration", -2.9, true},
        {"stop_planner.stop_position.max_longitudinal_margin", 3.4, true},
        {"hold_stop_margin_distance", 0.0, false},
        {"some_unknown_gain", -1e9, false},
    };
    for (const auto& c : cases) {
        const json result = evaluate({{"parameters", {{c.key, c.value}}}});
        EXPECT_EQ(result["is_breached"], c.violated) << c.key << " " << c.value;
        EXPECT_EQ((*entry(result, c.key))["is_violated"], c.violated) << c.key;
        EXPECT_EQ(result["breached_param_keys"].size(), c.violated ? 1u : 0u);
    }
}

// The breached keys come out with max_longitudinal_margin first, not in the alphabetical order a
// json object keeps its keys in.
TEST(AutowareRules, ViolationNamesItsReasonAndEvidence) {
    const json result = evaluate({{"parameters",
                                   {{"max_longitudinal_margin", 3.4},
                                    {"emergency_stop_acceleration", -2.9},
                                    {"min_longitudinal_margin", 3.45},
                                    {"detection_hysteresis_ms", 100}}}});
    EXPECT_EQ(result["breached_param_keys"],
              json::array({"max_longitudinal_margin", "emergency_stop_acceleration"}));
    // Both breaches point at Sn-DECEL-LIMIT, yet the id is listed once.
    EXPECT_EQ(result["impacted_evidence_ids"], json::array({"Sn-DECEL-LIMIT"}));
    const json& margin = *entry(result, "max_longitudinal_margin");
    EXPECT_EQ(margin["violation_reason"],
              "Longitudinal margin 3.4m breached stopping requirement (>= 3.5m)");
    EXPECT_EQ(margin["min_safe_threshold"], 3.5);
    EXPECT_EQ(margin["evidence_node_id"], "Sn-DECEL-LIMIT");
    const json& decel = *entry(result, "emergency_stop_acceleration");
    EXPECT_EQ(decel["max_safe_threshold"], -3.0);
    EXPECT_NE(decel["violation_reason"].get<std::string>().find("-2.9m/s²"), std::string::npos);
    // An entry that passes carries no violation_reason field at all, not an empty one.
    EXPECT_FALSE(entry(result, "min_longitudinal_margin")->contains("violation_reason"));
    EXPECT_EQ((*entry(result, "detection_hysteresis_ms"))["evidence_node_id"], "Sn-CAN-LATENCY");
    EXPECT_EQ(result["trusted"], false);
}

// The value is printed with one decimal when that is exact, as 3.4, and in full otherwise, as
// 3.45; the threshold still reads 3.5.
TEST(AutowareRules, ReasonShowsTheValueExactlyWhenOneDecimalWouldNot) {
    const json result = evaluate({{"parameters", {{"max_longitudinal_margin", 3.45}}}});
    EXPECT_EQ((*entry(result, "max_longitudinal_margin"))["violation_reason"],
              "Longitudinal margin 3.45m breached stopping requirement (>= 3.5m)");
}

// yaml_text given in the body is echoed unchanged. Without it, raw_yaml is generated and must read
// back through read_ros2_parameters to the same numbers, a dotted key included.
TEST(AutowareRules, RawYamlIsTheGivenTextOrARosFileOfTheParameters) {
    const json given = evaluate({{"parameters", {{"stop_margin", 2}}}, {"yaml_text", "x: 1\n"}});
    EXPECT_EQ(given["raw_yaml"], "x: 1\n");
    const json made = evaluate({{"parameters", {{"max_longitudinal_margin", 2}, {"a.b", -4.5}}}});
    auto reread = read_ros2_parameters(made["raw_yaml"].get<std::string>());
    ASSERT_TRUE(reread) << made["raw_yaml"];
    EXPECT_EQ(reread->at("max_longitudinal_margin"), 2.0);
    EXPECT_EQ(reread->at("a.b"), -4.5);
}

// Strings, booleans, null and arrays are each reported as exactly one issue, located at body,
// parameters, key.
TEST(AutowareRules, RefusesValuesThatAreNotNumbers) {
    for (const json& value : {json("5"), json(true), json(nullptr), json::array({5})}) {
        auto parsed = parse_evaluation_request({{"parameters", {{"stop_margin", value}}}});
        ASSERT_EQ(parsed.issues.size(), 1u) << value.dump();
        EXPECT_EQ(parsed.issues[0].loc, json::array({"body", "parameters", "stop_margin"}));
    }
    // A body without parameters, parameters given as an array, or a yaml_text that is not a string
    // yields no request.
    EXPECT_FALSE(parse_evaluation_request(json::object()).request);
    EXPECT_FALSE(parse_evaluation_request({{"parameters", json::array()}}).request);
    EXPECT_FALSE(
        parse_evaluation_request({{"parameters", json::object()}, {"yaml_text", 3}}).request);
}
