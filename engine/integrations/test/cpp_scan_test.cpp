// The scan document: evidence proposals for the bundled planner header and custom code, and
// what bad input gets.
#include "integrations/cpp_scan.hpp"
#include "integrations/safety_keywords.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace talvek::integrations;
using nlohmann::json;

namespace {

// Scans with a default label. An error fails the current test and returns a null json.
json scan(const std::string& code, const std::string& name = "custom_planner.hpp") {
    auto result = scan_cpp_source(code, name);
    EXPECT_TRUE(result) << result.error().message;
    return result ? *result : json();
}

// First proposal whose variable has the given name, or nullptr.
const json* proposal(const json& doc, const std::string& name) {
    for (const auto& p : doc["proposals"])
        if (p["variable"]["name"] == name)
            return &p;
    return nullptr;
}

// The line of the first occurrence of `needle` in `text`.
int line_of(std::string_view text, std::string_view needle) {
    const auto at = text.find(needle);
    EXPECT_NE(at, std::string_view::npos) << needle;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Sets only the fields match_safety reads (name, doc_comment and is_ros_param); everything else
// keeps its default.
CppVariable variable(const std::string& name, const std::string& doc = "", bool ros = false) {
    CppVariable v;
    v.name = name;
    v.doc_comment = doc;
    v.is_ros_param = ros;
    return v;
}

} // namespace

// Compares the bundled header byte for byte with the file at TALVEK_PLANNER_HEADER.
TEST(CppScan, BundlesTheSampleHeaderUnchanged) {
    std::ifstream file(TALVEK_PLANNER_HEADER);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(bundled_planner_header(), text.str());
}

TEST(CppScan, SampleHeaderProposalsPointAtTheRightLinesAndEvidence) {
    const std::string_view header = bundled_planner_header();
    const json doc = scan(std::string(header), kBundledHeaderName);
    EXPECT_EQ(doc["file_name"], kBundledHeaderName);
    EXPECT_EQ(doc["trusted"], false);
    // The count equals the list length. Some variables are found but score below kProposalScore,
    // so the total found is larger.
    EXPECT_EQ(doc["proposals_count"], doc["proposals"].size());
    EXPECT_GT(doc["total_variables_found"].get<int>(), doc["proposals_count"].get<int>());

    struct Expect {
        std::string name;
        std::string_view anchor; // text on the line the name is reported at
        std::string evidence;
        std::string direction;
        bool ros;
    };
    // A ROS name is reported at the line of its quoted string and a member at its declaration.
    // emergency_stop_acceleration is upper_bound because acceleration brings 20 from the name,
    // more than stop's 15, and no prose term can reach 20 at half weight.
    const Expect expected[] = {
        {"stop_planner.stop_position.max_longitudinal_margin",
         "\"stop_planner.stop_position.max_longitudinal_margin\"", "Sn-DECEL-LIMIT", "lower_bound",
         true},
        {"emergency_stop_acceleration", "double emergency_stop_acceleration", "Sn-DECEL-LIMIT",
         "upper_bound", false},
        {"kMaxCommandLatencyMs", "kMaxCommandLatencyMs =", "Sn-CAN-LATENCY", "upper_bound", false},
        {"kGuaranteedBrakeDecel", "kGuaranteedBrakeDecel =", "Sn-DECEL-LIMIT", "lower_bound",
         false},
        {"chattering_threshold_ms", "\"chattering_threshold_ms\"", "Sn-CAN-LATENCY", "upper_bound",
         true},
        {"max_velocity", "\"max_velocity\"", "Sn-DECEL-LIMIT", "upper_bound", true},
    };
    for (const auto& e : expected) {
        const json* p = proposal(doc, e.name);
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ((*p)["variable"]["line_number"], line_of(header, e.anchor)) << e.name;
        EXPECT_EQ((*p)["suggested_evidence_id"], e.evidence) << e.name;
        EXPECT_EQ((*p)["suggested_threshold_direction"], e.direction) << e.name;
        EXPECT_EQ((*p)["variable"]["is_ros_param"], e.ros) << e.name;
        EXPECT_FALSE((*p)["rationale"].get<std::string>().empty());
    }
    const json* margin = proposal(doc, "max_longitudinal_margin");
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ((*margin)["variable"]["doc_comment"],
              "[m] Longitudinal margin kept between the ego front and the stop point.");
    EXPECT_EQ((*margin)["variable"]["default_value"], 5.0);

    // Names in comments, log text, raw strings and macros are never found.
    for (const char* hidden : {"not_a_param", "commented_out_margin", "disabled_braking_delay",
                               "log_text_margin", "raw_string_margin"})
        for (const auto& p : doc["proposals"])
            EXPECT_EQ(p["variable"]["name"].get<std::string>().find(hidden), std::string::npos);

    // Strongest first.
    int previous = 101;
    for (const auto& p : doc["proposals"]) {
        const int score = p["confidence_score"];
        EXPECT_LE(score, previous);
        EXPECT_GE(score, kProposalScore);
        previous = score;
    }
}

// A string default stays text, and a declaration without a default gives null.
TEST(CppScan, DefaultValuesAreNumbersTextsOrNull) {
    const json doc = scan("void f() {\n"
                          "  declare_parameter<double>(\"stop_margin\", 2.5);\n"
                          "  declare_parameter<std::string>(\"brake_mode\", \"soft\");\n"
                          "  declare_parameter<double>(\"decel_limit\");\n"
                          "}\n");
    // All three names carry safety terms: brake_mode alone scores 30 for brak plus 10 as a ROS
    // parameter, above kProposalScore.
    ASSERT_EQ(doc["proposals_count"], 3);
    EXPECT_EQ((*proposal(doc, "stop_margin"))["variable"]["default_value"], 2.5);
    EXPECT_EQ((*proposal(doc, "brake_mode"))["variable"]["default_value"], "soft");
    EXPECT_TRUE((*proposal(doc, "decel_limit"))["variable"]["default_value"].is_null());
}

// Calls match_safety directly on hand-built variables, so the scanner's parsing plays no part.
TEST(CppScan, SafetyTermsChooseEvidenceDirectionAndScore) {
    struct Case {
        CppVariable v;
        std::string evidence; // empty: no proposal
        std::string direction;
        std::vector<std::string> keywords;
    };
    // In radar_search_distance the name gives Sn-RADAR 45 against 25 for distance, so radar is
    // chosen. Keywords follow falling weight, with name hits ahead of equal prose hits: search
    // from the name and lidar's halved 30 are both 15, and search comes first.
    const Case cases[] = {
        {variable("stop_distance_margin", "[m] Critical minimum forward stopping margin"),
         "Sn-DECEL-LIMIT",
         "lower_bound",
         {"margin", "distance", "stop"}},
        {variable("comm_latency_threshold_ms", "[ms] CAN bus command latency budget"),
         "Sn-CAN-LATENCY",
         "upper_bound",
         {"latency", "comm", "threshold", "ms", "can"}},
        {variable("radar_search_distance", "[m] LiDAR lookahead detection envelope"),
         "Sn-RADAR",
         "lower_bound",
         {"radar", "distance", "search", "lidar", "detection", "lookahead"}},
        {variable("kRoadFrictionMu"), "Sn-FRICTION", "lower_bound", {"friction", "mu"}},
        {variable("kBrakeDecel", "[m/s^2] what the interface can deliver"),
         "Sn-DECEL-LIMIT",
         "lower_bound",
         {"decel", "brake"}},
        {variable("max_braking_deceleration", "[m/s^2] Emergency deceleration authority"),
         "Sn-DECEL-LIMIT",
         "lower_bound",
         {"decel", "brake", "emergency"}},
        {variable("target_frame", "Name of the frame"), "", "", {}},
    };
    for (const auto& c : cases) {
        const auto match = match_safety(c.v);
        if (c.evidence.empty()) {
            EXPECT_FALSE(match) << c.v.name;
            continue;
        }
        ASSERT_TRUE(match) << c.v.name;
        EXPECT_EQ(match->evidence_id, c.evidence) << c.v.name;
        EXPECT_EQ(match->direction, c.direction) << c.v.name;
        EXPECT_EQ(match->keywords, c.keywords) << c.v.name;
        EXPECT_GE(match->score, kProposalScore);
        EXPECT_LE(match->score, 100);
    }
    // A ROS 2 parameter weighs more than the same name as a plain member.
    EXPECT_GT(match_safety(variable("stop_margin", "", true))->score,
              match_safety(variable("stop_margin"))->score);
}

// The k prefix is dropped and the digit becomes its own word. The m_ prefix is dropped too, and a
// run of capitals followed by a capitalised word stays one word.
TEST(CppScan, SplitsNamesIntoWords) {
    EXPECT_EQ(name_words("kMaxDecel2Limit"),
              (std::vector<std::string>{"max", "decel", "2", "limit"}));
    EXPECT_EQ(name_words("m_stop_margin"), (std::vector<std::string>{"stop", "margin"}));
    EXPECT_EQ(name_words("HTTPTimeout"), (std::vector<std::string>{"httptimeout"}));
}

// Oversized text and an unterminated block comment are refused with distinct error codes; 10 MiB
// of 'a' exceeds the size limit.
TEST(CppScan, BadInputIsRefusedOrScannedNeverCrashes) {
    const auto big = scan_cpp_source(std::string(10u * 1024u * 1024u, 'a'), "big.hpp");
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().code, talvek::ErrorCode::too_large);

    const auto open_comment = scan_cpp_source("struct P {\n /* open", "x.hpp");
    ASSERT_FALSE(open_comment);
    EXPECT_EQ(open_comment.error().code, talvek::ErrorCode::invalid_input);

    // Empty text, unbalanced braces and brackets, deep nesting: a (possibly empty) result.
    for (const std::string& code :
         {std::string(), std::string("}}}} ;;; )))"), std::string(100000, '{'),
          std::string(100000, '('), std::string(50000, '<') + "declare_parameter(\"x\"",
          std::string("struct P { double margin{2.0"), std::string("declare_parameter<")}) {
        // Even for these inputs the result must keep proposals_count equal to the length of the
        // list.
        const auto result = scan_cpp_source(code, "x.hpp");
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ((*result)["proposals"].size(), (*result)["proposals_count"]);
    }

    // Random printable bytes either scan or are refused with a line-numbered reason.
    std::mt19937 random(7);
    // The fixed seed 7 makes the 200 rounds of 512 characters, each between 32 and 126, the same
    // on every run, so a failure reproduces.
    for (int round = 0; round < 200; ++round) {
        std::string code(512, ' ');
        for (char& ch : code)
            ch = static_cast<char>(32 + random() % 95);
        const auto result = scan_cpp_source(code, "x.hpp");
        if (!result) {
            EXPECT_NE(result.error().message.find("line"), std::string::npos);
        }
    }
}

// file_name is cut to its last path segment, defaults to custom_planner.hpp and must be a string.
// cpp_code must be a string inside an object body.
TEST(CppScan, RequestNeedsCodeTextAndKeepsOnlyTheFileNameLabel) {
    auto ok = parse_scan_request({{"cpp_code", "int a{1};"}, {"file_name", "../../etc/x.hpp"}});
    ASSERT_TRUE(ok.request);
    EXPECT_EQ(ok.request->file_name, "x.hpp");
    EXPECT_EQ(parse_scan_request({{"cpp_code", "x"}}).request->file_name, "custom_planner.hpp");
    for (const json& bad : {json::array(), json{{"cpp_code", 3}}, json::object(),
                            json{{"cpp_code", "x"}, {"file_name", 5}}})
        EXPECT_FALSE(parse_scan_request(bad).request) << bad.dump();
}
