// Bad synthesis requests are refused field by field before any solver runs.
#include "formal/envelope_request.hpp"

#include <gtest/gtest.h>

using namespace talvek::formal;
using nlohmann::json;

namespace {

// A valid request that every test starts from, then alters one field of.
json nominal() {
    return {{"node_id", "G-OP-001"},
            {"kinematics",
             {{"v0_kph", 100},
              {"obstacle_distance_m", 66.63},
              {"can_latency_ms", 2},
              {"sensor_latency_ms", 55},
              {"brake_delay_ms", 50},
              {"friction_mu", 0.85},
              {"brake_accel_limit", -6.5},
              {"required_margin_m", 1.5}}}};
}

} // namespace

// -6.5 is exact in binary64, so it reads back as exactly -13/2.
TEST(EnvelopeRequest, ReadsTheNominalRequest) {
    auto parsed = parse_envelope_request(nominal());
    ASSERT_TRUE(parsed.request);
    EXPECT_EQ(parsed.request->node_id, "G-OP-001");
    EXPECT_EQ(parsed.request->kinematics.v0_kph, 100);
    EXPECT_EQ(parsed.request->kinematics.brake_accel_limit, mpq_class(-13, 2));
}

// Each case breaks one kinematics field: it is removed, made negative, non-numeric, given a unit
// suffix, a negative fraction text, an array, zero friction or brake limit, or a boolean. Exactly
// one issue is expected, located at that field.
TEST(EnvelopeRequest, NamesTheFieldOfEachRefusal) {
    const struct {
        const char* field;
        json value; // null: the field is removed
    } cases[] = {
        {"v0_kph", nullptr},
        {"v0_kph", -1},
        {"v0_kph", "fast"},
        {"obstacle_distance_m", "66.63m"},
        {"can_latency_ms", -0.5},
        {"sensor_latency_ms", "-1/2"},
        {"brake_delay_ms", json::array()},
        {"friction_mu", 0},
        {"friction_mu", "-17/20"},
        {"brake_accel_limit", 0},
        {"required_margin_m", true},
    };
    for (const auto& c : cases) {
        json body = nominal();
        if (c.value.is_null())
            body["kinematics"].erase(c.field);
        else
            body["kinematics"][c.field] = c.value;
        auto parsed = parse_envelope_request(body);
        EXPECT_FALSE(parsed.request) << c.field << " " << c.value.dump();
        ASSERT_EQ(parsed.issues.size(), 1u) << c.field;
        EXPECT_EQ(parsed.issues[0].loc, json::array({"body", "kinematics", c.field}));
    }
}

// A missing node_id, or a kinematics value that is not an object, yields one issue at that key. A
// top-level array is refused outright.
TEST(EnvelopeRequest, RefusesAMissingNodeOrKinematicsRecord) {
    json no_node = nominal();
    no_node.erase("node_id");
    auto parsed = parse_envelope_request(no_node);
    ASSERT_EQ(parsed.issues.size(), 1u);
    EXPECT_EQ(parsed.issues[0].loc, json::array({"body", "node_id"}));

    json no_kinematics = nominal();
    no_kinematics["kinematics"] = "fast";
    parsed = parse_envelope_request(no_kinematics);
    ASSERT_EQ(parsed.issues.size(), 1u);
    EXPECT_EQ(parsed.issues[0].loc, json::array({"body", "kinematics"}));

    EXPECT_FALSE(parse_envelope_request(json::array()).request);
}

// Zero speed and zero latency pass, the latter given as text. A positive brake limit is accepted
// because the model uses only its magnitude.
TEST(EnvelopeRequest, AcceptsZeroSpeedAndLatenciesAndAPositiveBrakeLimit) {
    json body = nominal();
    body["kinematics"]["v0_kph"] = 0;
    body["kinematics"]["can_latency_ms"] = "0";
    body["kinematics"]["brake_accel_limit"] = 6.5;
    EXPECT_TRUE(parse_envelope_request(body).request);
}
