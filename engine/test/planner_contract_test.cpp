// The planner source scanner and the contract check through HTTP on a real engine process.
#include "formal/test/contract_fixtures.hpp"
#include "test/api_support.hpp"

#include <gtest/gtest.h>

using namespace talvek::test;
using nlohmann::json;

namespace {

class EnginePlannerContracts : public ::testing::Test {
  protected:
    // SetUp starts a separate engine process on a fresh temporary folder for each test. If the
    // launch fails, ASSERT_TRUE ends SetUp and the test body is skipped, so a client is only made
    // for an engine that is running.
    void SetUp() override {
        engine_ = EngineProcess::launch(dir_.path());
        ASSERT_TRUE(engine_);
        client_ = engine_->client();
    }
    // The folder is declared before engine_ and client_. Members are destroyed in reverse order,
    // so the client goes first, then the engine object, then the folder the engine was started on.
    TempDir dir_;
    std::unique_ptr<EngineProcess> engine_;
    std::unique_ptr<httplib::Client> client_;
};

} // namespace

TEST_F(EnginePlannerContracts, ScansTheSampleHeaderAndCustomCode) {
    const Reply sample = get(*client_, "/v1/integrations/autoware/cpp-sample");
    ASSERT_EQ(sample.status, 200) << sample.raw;
    EXPECT_EQ(sample.body["file_name"], "obstacle_stop_planner_node.hpp");
    EXPECT_GT(sample.body["proposals_count"].get<int>(), 0);
    EXPECT_FALSE(sample.body["limitations_disclaimer"].get<std::string>().empty());

    const Reply custom = post(*client_, "/v1/integrations/autoware/scan-cpp",
                              {{"cpp_code", "struct P {\n  /// [m] Stop margin\n  double "
                                            "stop_distance_margin{3.0};\n};\n"},
                               {"file_name", "custom_planner.hpp"}});
    ASSERT_EQ(custom.status, 200) << custom.raw;
    ASSERT_EQ(custom.body["proposals_count"], 1);
    const json& p = custom.body["proposals"][0];
    EXPECT_EQ(p["variable"]["line_number"], 3);
    // The default comes from the braced initialiser {3.0} and is compared as a JSON number, not as
    // text.
    EXPECT_EQ(p["variable"]["default_value"], 3.0);
    EXPECT_EQ(p["suggested_evidence_id"], "Sn-DECEL-LIMIT");
}

TEST_F(EnginePlannerContracts, BadSourceIs422Or413) {
    const Reply open = post(*client_, "/v1/integrations/autoware/scan-cpp",
                            {{"cpp_code", "int a;\n/* never closed"}});
    ASSERT_EQ(open.status, 422) << open.raw;
    EXPECT_EQ(open.body["detail"][0]["loc"], json::array({"body", "cpp_code"}));
    EXPECT_NE(open.raw.find("line 2"), std::string::npos);

    // The raw text keeps the JSON escapes for NUL and U+0001 as written, so the control characters
    // only appear once the server decodes the body.
    const Reply binary = post_text(*client_, "/v1/integrations/autoware/scan-cpp",
                                   R"({"cpp_code":"int a;\u0000\u0001"})");
    EXPECT_EQ(binary.status, 422) << binary.raw;

    // The field is sent as code instead of cpp_code, so the required field is missing.
    const Reply missing = post(*client_, "/v1/integrations/autoware/scan-cpp", {{"code", "x"}});
    EXPECT_EQ(missing.status, 422) << missing.raw;

    // 10 MB of code: refused from the head alone, before a body byte is read.
    const std::string head =
        "POST /v1/integrations/autoware/scan-cpp HTTP/1.1\r\nHost: 127.0.0.1:" +
        std::to_string(engine_->port()) + "\r\nX-Talvek-Token: " + engine_->token() +
        "\r\nContent-Length: 10485780\r\n\r\n";
    // rfind with position 0 can only match at the very start, so this checks that the status line
    // begins with 413.
    const std::string answer = raw_exchange(engine_->port(), head);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 100);
    // Within the body limit but over the scanner's own.
    const Reply over_scan_limit = post(*client_, "/v1/integrations/autoware/scan-cpp",
                                       {{"cpp_code", std::string(3u * 1024u * 1024u, 'a')}});
    EXPECT_EQ(over_scan_limit.status, 413) << over_scan_limit.raw.substr(0, 200);

    // The engine is still serving.
    EXPECT_EQ(get(*client_, "/v1/integrations/autoware/cpp-sample").status, 200);
}

TEST_F(EnginePlannerContracts, ChecksContractsGloballyAndForAProject) {
    using namespace talvek::formal::test;
    // The legacy fixture must fail, and the counterexample must be the single assignment
    // latency_ms = 18.
    const Reply mismatch = post(*client_, "/v1/formal/verify-contracts", legacy_camera_request());
    ASSERT_EQ(mismatch.status, 200) << mismatch.raw;
    EXPECT_EQ(mismatch.body["is_compatible"], false);
    EXPECT_EQ(mismatch.body["counterexample"], (json{{"latency_ms", 18}}));

    const Reply created = post(*client_, "/v1/projects", {{"title", "AEB"}});
    ASSERT_EQ(created.status, 201);
    const std::string id = created.body["project"]["project_id"];
    // The same check, run under a project, must pass with the gen2 fixture.
    const Reply scoped =
        post(*client_, "/v1/projects/" + id + "/formal/verify-contracts", gen2_camera_request());
    ASSERT_EQ(scoped.status, 200) << scoped.raw;
    EXPECT_EQ(scoped.body["is_compatible"], true);

    EXPECT_EQ(
        post(*client_, "/v1/projects/nope/formal/verify-contracts", gen2_camera_request()).status,
        404);
    // Only the first guarantee's operator is changed to !=. The refusal must give the full JSON
    // path to that field, array index included.
    json bad = legacy_camera_request();
    bad["source_contract"]["guarantees"][0]["op"] = "!=";
    const Reply refused = post(*client_, "/v1/formal/verify-contracts", bad);
    EXPECT_EQ(refused.status, 422) << refused.raw;
    EXPECT_EQ(refused.body["detail"][0]["loc"],
              json::array({"body", "source_contract", "guarantees", 0, "op"}));
}
