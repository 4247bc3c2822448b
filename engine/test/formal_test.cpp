// Envelope synthesis and the planner bridge through HTTP on a real engine process.
#include "test/api_support.hpp"

#include <gtest/gtest.h>

using namespace talvek::test;
using nlohmann::json;

namespace {

// Each test gets its own engine process on a fresh temporary directory, so nothing a test posts
// here is seen by another test.
class EngineFormal : public ::testing::Test {
  protected:
    // The launch result is asserted before the client is taken from it, so a failed launch stops
    // the test instead of dereferencing a null engine.
    void SetUp() override {
        engine_ = EngineProcess::launch(dir_.path());
        ASSERT_TRUE(engine_);
        client_ = engine_->client();
    }
    // Members are destroyed in reverse order (client_, engine_, then dir_), so the engine process
    // goes away before its directory does.
    TempDir dir_;
    std::unique_ptr<EngineProcess> engine_;
    std::unique_ptr<httplib::Client> client_;
};

// Both tests start from this body and edit single fields. The obstacle distance is an exact
// fraction given as a string, next to plain numbers, and the engine takes it with a 200. With
// these values the engine reports is_safe false but remediable.
json breached_request() {
    return {{"node_id", "G-OP-001"},
            {"kinematics",
             {{"v0_kph", 100},
              {"obstacle_distance_m", "6663/100"},
              {"can_latency_ms", 2},
              {"sensor_latency_ms", 55},
              {"brake_delay_ms", 50},
              {"friction_mu", 0.5},
              {"brake_accel_limit", -6.5},
              {"required_margin_m", 1.5}}}};
}

} // namespace

// The same request goes to the global route and to a project-scoped route. Equal model and proof
// hashes show that the project scope changes nothing in what is computed. A project id that does
// not exist gives 404.
TEST_F(EngineFormal, SynthesizesACheckedRepairGloballyAndForAProject) {
    const Reply global = post(*client_, "/v1/formal/synthesize-envelope", breached_request());
    ASSERT_EQ(global.status, 200) << global.raw;
    EXPECT_EQ(global.body["schema_version"], "talvek-envelope/0.1");
    EXPECT_EQ(global.body["is_safe"], false);
    EXPECT_EQ(global.body["trusted"], false);
    EXPECT_EQ(global.body["synthesized_parameters"]["remediable"], true);
    // The comparison is exact on a double, so any change in how the engine rounds the synthesized
    // speed makes this fail.
    EXPECT_EQ(global.body["synthesized_parameters"]["v_safe_max_kph"], 89.1);
    EXPECT_EQ(global.body["candidate_checks"]["speed"]["status"], "accepted");
    EXPECT_EQ(global.body["current_check"]["status"], "rejected");

    const Reply created = post(*client_, "/v1/projects", {{"title", "AEB"}});
    ASSERT_EQ(created.status, 201);
    const std::string id = created.body["project"]["project_id"];
    const Reply scoped =
        post(*client_, "/v1/projects/" + id + "/formal/synthesize-envelope", breached_request());
    ASSERT_EQ(scoped.status, 200) << scoped.raw;
    EXPECT_EQ(scoped.body["model_hash"], global.body["model_hash"]);
    EXPECT_EQ(scoped.body["proof_hash"], global.body["proof_hash"]);

    const Reply unknown =
        post(*client_, "/v1/projects/no-such/formal/synthesize-envelope", breached_request());
    EXPECT_EQ(unknown.status, 404) << unknown.raw;
}

// The cases are a negative speed, zero friction and a string where a number belongs. Each must
// give 422 with loc naming exactly body, kinematics and the field. ASSERT stops at the first case
// that is not 422.
TEST_F(EngineFormal, BadKinematicsAre422NamingTheField) {
    const struct {
        const char* field;
        json value;
    } cases[] = {{"v0_kph", -10}, {"friction_mu", 0}, {"can_latency_ms", "ten"}};
    for (const auto& c : cases) {
        json body = breached_request();
        body["kinematics"][c.field] = c.value;
        const Reply reply = post(*client_, "/v1/formal/synthesize-envelope", body);
        ASSERT_EQ(reply.status, 422) << c.field << reply.raw;
        EXPECT_EQ(reply.body["detail"][0]["loc"], json::array({"body", "kinematics", c.field}));
    }
    // 1e400 overflows a double, so it cannot be put into a json value. It is spliced into the
    // serialized text in place of "\"v0_kph\":100", which is 12 characters long (hence +12). This
    // relies on dump() writing no spaces around the colon.
    const std::string beyond = breached_request().dump();
    const std::string text = beyond.substr(0, beyond.find("\"v0_kph\":100")) + "\"v0_kph\":1e400" +
                             beyond.substr(beyond.find("\"v0_kph\":100") + 12);
    const Reply huge = post_text(*client_, "/v1/formal/synthesize-envelope", text);
    EXPECT_EQ(huge.status, 422) << huge.raw;
}

// The planner route returns the YAML text, the parameters parsed from it and their evaluation. The
// bundled margin of 5.0 is not breached.
TEST_F(EngineFormal, ServesThePlannerFileAndEvaluatesParameters) {
    const Reply config = get(*client_, "/v1/integrations/autoware/config");
    ASSERT_EQ(config.status, 200) << config.raw;
    EXPECT_EQ(config.body["schema_version"], "autoware-config/0.1");
    EXPECT_NE(config.body["yaml_text"].get<std::string>().find("ros__parameters"),
              std::string::npos);
    EXPECT_EQ(
        config.body["parsed_parameters"]["stop_planner.stop_position.max_longitudinal_margin"],
        5.0);
    EXPECT_EQ(config.body["evaluation"]["is_breached"], false);

    // A margin of 2 falls under the 3.5 m requirement, so the reply flags the breach and names the
    // evidence it touches.
    const Reply breach = post(*client_, "/v1/integrations/autoware/evaluate",
                              {{"parameters", {{"max_longitudinal_margin", 2}}}});
    ASSERT_EQ(breach.status, 200) << breach.raw;
    EXPECT_EQ(breach.body["is_breached"], true);
    EXPECT_EQ(breach.body["impacted_evidence_ids"], json::array({"Sn-DECEL-LIMIT"}));
    EXPECT_EQ(breach.body["parameters"][0]["violation_reason"],
              "Longitudinal margin 2.0m breached stopping requirement (>= 3.5m)");

    // The text "2" is refused with 422 even though it reads as a number; only JSON numbers are
    // taken as parameter values.
    const Reply text = post(*client_, "/v1/integrations/autoware/evaluate",
                            {{"parameters", {{"stop_margin", "2"}}}});
    EXPECT_EQ(text.status, 422) << text.raw;
    EXPECT_EQ(text.body["detail"][0]["loc"], json::array({"body", "parameters", "stop_margin"}));
}
