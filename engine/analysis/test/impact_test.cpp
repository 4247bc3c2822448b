// Change impact: which claims lose or change their exact value when one piece of evidence is
// invalidated or re-bounded, and which requests are refused.
#include "analysis/analysis.hpp"
#include "analysis/test/support.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;
using Ids = std::vector<std::string>;

ChangeRequest invalidate(const std::string& claim, const std::string& evidence) {
    // An invalidate request carries no bounds.
    return ChangeRequest{claim, evidence, ChangeType::invalidate, std::nullopt, std::nullopt};
}

// A bound given as anything but a text is absent from the request.
std::optional<std::string> bound(const json& value) {
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

// Bounds come in as json so that tests can pass numbers or null and check that such requests are
// refused for lacking bound text.
ChangeRequest replace(const std::string& claim, const std::string& evidence, json lower,
                      json upper) {
    return ChangeRequest{claim, evidence, ChangeType::replace_uncertain_value, bound(lower),
                         bound(upper)};
}

// claim id -> {before, after} values of an artifact, checking its envelope on the way.
std::map<std::string, std::pair<json, json>> values_of(const Result<json>& artifact) {
    // Also checks the envelope every artifact is expected to carry. A failed result gives an empty
    // map, and a repeated claim would keep only its last values.
    EXPECT_TRUE(artifact.ok()) << (artifact.ok() ? "" : artifact.error().message);
    std::map<std::string, std::pair<json, json>> values;
    if (!artifact.ok())
        return values;
    EXPECT_EQ((*artifact)["format"], "capa-exact/1");
    EXPECT_EQ((*artifact)["rules"], json({"unique-solution-product/0.2", "graph-structure/0.3.0"}));
    for (const json& entry : (*artifact)["payload"]["affected_claims"])
        values[entry["claim"]["node_id"].get<std::string>()] = {entry["before"]["value"],
                                                                entry["after"]["value"]};
    return values;
}

// Keeps the artifact's order, which the tests compare against graph order; a failed result gives
// an empty list.
Ids affected_ids(const Result<json>& artifact) {
    Ids ids;
    if (artifact.ok())
        for (const json& entry : (*artifact)["payload"]["affected_claims"])
            ids.push_back(entry["claim"]["node_id"].get<std::string>());
    return ids;
}

TEST(ChangeImpact, InvalidatedDecelerationEvidenceTakesTheValuesOfBothClaimsAboveIt) {
    const json graph = fixture("openpilot-aeb-asil-d.json");
    const auto artifact = simulate_change(records(graph), invalidate("G-OP-001", "Sn-DECEL-LIMIT"));
    // Invalidating the evidence leaves each claim above it with a null value, not zero.
    EXPECT_EQ(affected_ids(artifact), (Ids{"G-OP-001", "G-OP-003"})); // graph order
    auto values = values_of(artifact);
    EXPECT_EQ(values["G-OP-001"], std::make_pair(json("85809339/100000000"), json(nullptr)));
    EXPECT_EQ(values["G-OP-003"], std::make_pair(json("931/1000"), json(nullptr)));
    EXPECT_EQ((*artifact)["payload"]["evidence_id"], "Sn-DECEL-LIMIT");
    EXPECT_EQ((*artifact)["payload"]["change_type"], "invalidate");
}

TEST(ChangeImpact, ReplacedIntervalRecomputesExactlyFromItsLowerBound) {
    const json graph = fixture("openpilot-aeb-asil-d.json");
    const auto artifact =
        simulate_change(records(graph), replace("G-OP-003", "Sn-DECEL-LIMIT", "2/4", "3/4"));
    auto values = values_of(artifact);
    ASSERT_EQ(values.size(), 2u);
    // Before the change, G-OP-003 is 49/50 × 19/20 = 931/1000; after, the reduced lower bound 1/2
    // gives 1/2 × 19/20 = 19/40. In both cases G-OP-001 is G-OP-003's value times 92169/100000,
    // which yields 85809339/100000000 and then 1751211/4000000.
    EXPECT_EQ(values["G-OP-003"].second, "19/40");
    EXPECT_EQ(values["G-OP-001"].second, "1751211/4000000");
    EXPECT_EQ((*artifact)["payload"]["interval"], json({{"lower", "1/2"}, {"upper", "3/4"}}));
}

TEST(ChangeImpact, SharedEvidenceCountsOnceInEachProduct) {
    // E supports G1 and G2, both under G: G's value is E's bound once, not squared.
    const json graph = fixture("pump-review.json");
    const auto before = simulate_change(records(graph), invalidate("G", "E"));
    EXPECT_EQ(affected_ids(before), (Ids{"G", "G1", "G2"}));
    // E is expected to appear once in each product, so every claim starts at E's bound of 1/2.
    for (const auto& [claim, value] : values_of(before))
        EXPECT_EQ(value.first, "1/2") << claim;

    // With E raised to 3/5, every affected claim takes exactly 3/5.
    const auto after = values_of(simulate_change(records(graph), replace("G", "E", "3/5", "1")));
    for (const auto& [claim, value] : after)
        EXPECT_EQ(value.second, "3/5") << claim;
}

TEST(ChangeImpact, ProductsStayExactBeyondMachinePrecision) {
    // Sixty distinct solutions of bound 1/3 under one goal: 3^60 does not fit any machine word.
    json graph = graph_of({{"G", "goal"}}, {});
    for (int i = 0; i < 60; ++i) {
        const std::string id = "Sn" + std::to_string(i);
        graph["nodes"].push_back(
            {{"id", id},
             {"revision", 1},
             {"kind", "solution"},
             {"uncertain_value", {{"interval", {{"lower", "1/3"}, {"upper", "1"}}}}}});
        graph["edges"].push_back(edge("G-" + id, "supported_by", "G", id));
    }
    // Replacing Sn0's bound with 1 removes one factor of 1/3 from G's product.
    const auto values = values_of(simulate_change(records(graph), replace("G", "Sn0", "1", "1")));
    EXPECT_EQ(values.at("G").first, "1/42391158275216203514294433201");  // 3^60
    EXPECT_EQ(values.at("G").second, "1/14130386091738734504764811067"); // 3^59
}

TEST(ChangeImpact, EvidenceWithoutADeclaredBoundLeavesTheClaimWithoutValue) {
    json graph = fixture("openpilot-aeb-asil-d.json");
    for (json& node : graph["nodes"])
        if (node["id"] == "Sn-FRICTION")
            node.erase("uncertain_value");
    auto values = values_of(
        simulate_change(records(graph), replace("G-OP-003", "Sn-DECEL-LIMIT", "1/2", "1")));
    // One solution below the claim without a bound is expected to leave the claim without a value
    // both before and after the change.
    EXPECT_EQ(values["G-OP-003"], std::make_pair(json(nullptr), json(nullptr)));

    // The changed evidence itself without a bound: no value before, a value after replacement.
    graph = fixture("openpilot-aeb-asil-d.json");
    for (json& node : graph["nodes"])
        if (node["id"] == "Sn-DECEL-LIMIT")
            node["uncertain_value"]["interval"]["lower"] = "0.98";
    values = values_of(
        simulate_change(records(graph), replace("G-OP-003", "Sn-DECEL-LIMIT", "1/2", "1")));
    EXPECT_EQ(values["G-OP-003"], std::make_pair(json(nullptr), json("19/40")));
}

TEST(ChangeImpact, CyclesAboveAndBelowTheEvidenceTerminate) {
    const json graph = graph_of(
        {{"G1", "goal"},
         {"G2", "goal"},
         {"S", "strategy"},
         {"Sn1", "solution"},
         {"Sn2", "solution"}},
        {{"G1", "G2"}, {"G2", "S"}, {"S", "G1"}, {"G2", "Sn1"}, {"S", "Sn2"}, {"Sn1", "G1"}});
    json bounded = graph;
    // nodes[3] is Sn1 and nodes[4] is Sn2.
    bounded["nodes"][3]["uncertain_value"] = {{"interval", {{"lower", "1/2"}, {"upper", "1"}}}};
    bounded["nodes"][4]["uncertain_value"] = {{"interval", {{"lower", "2/3"}, {"upper", "1"}}}};
    // G1, G2 and S form a support loop, and Sn1 points back up at G1, so the walks must stop on
    // revisits. Both goals sit above both solutions: 1/2 × 2/3 = 1/3 before, and 1/4 × 2/3 = 1/6
    // after.
    const auto values =
        values_of(simulate_change(records(bounded), replace("G1", "Sn1", "1/4", "1/2")));
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at("G1"), std::make_pair(json("1/3"), json("1/6")));
    EXPECT_EQ(values.at("G2"), std::make_pair(json("1/3"), json("1/6")));
}

TEST(ChangeImpact, RefusesChangesThatDoNotNameAValidSolutionChange) {
    const json graph = fixture("openpilot-aeb-asil-d.json");
    // Each case pairs a bad request with a fragment of its refusal message. The bound cases reject
    // decimals, zero denominators, a leading space, a number or null in place of text, and a lower
    // bound above the upper.
    const std::pair<ChangeRequest, const char*> cases[] = {
        {invalidate("G-OP-001", "G-OP-003"), "is not a solution"},
        {invalidate("G-OP-001", "C-OP-001"), "is not a solution"},
        {invalidate("G-OP-001", "Sn-NOWHERE"), "is not a node of the snapshot"},
        {invalidate("S-OP-001", "Sn-RADAR"), "is not a goal of the snapshot"},
        {invalidate("G-UNKNOWN", "Sn-RADAR"), "is not a goal of the snapshot"},
        {replace("G-OP-001", "Sn-RADAR", "0.4", "7/10"), "lower bound \"0.4\" is not"},
        {replace("G-OP-001", "Sn-RADAR", "1/2", "1/0"), "upper bound \"1/0\" is not"},
        {replace("G-OP-001", "Sn-RADAR", "1/2", " 1"), "upper bound \" 1\" is not"},
        {replace("G-OP-001", "Sn-RADAR", "1/2", 1), "no upper bound text"},
        {replace("G-OP-001", "Sn-RADAR", nullptr, "1"), "no lower bound text"},
        {replace("G-OP-001", "Sn-RADAR", "3/4", "1/2"), "lower bound is above"},
    };
    for (const auto& [request, reason] : cases) {
        const auto artifact = simulate_change(records(graph), request);
        ASSERT_FALSE(artifact.ok()) << reason;
        EXPECT_EQ(artifact.code(), ErrorCode::invalid_input);
        EXPECT_NE(artifact.error().message.find(reason), std::string::npos)
            << artifact.error().message << " / expected: " << reason;
    }
}

TEST(ChangeImpact, AcceptsEqualBoundsAndUnreducedFractions) {
    const json graph = fixture("openpilot-aeb-asil-d.json");
    const auto artifact =
        simulate_change(records(graph), replace("G-OP-002", "Sn-CAM", "-0/7", "0"));
    auto values = values_of(artifact);
    EXPECT_EQ(values["G-OP-002"].second, "0");
    EXPECT_EQ(values["G-OP-001"].second, "0");
}

// A comb: G-i supports G-(i+1) and its own solution Sn-i; every claim lies above Sn-end.
json claim_comb(int length, const std::string& bound) {
    std::string text = R"({"nodes":[)";
    std::string edges;
    // Every solution, Sn-end included, gets the same lower bound with an upper bound of 1.
    const std::string value =
        R"(,"uncertain_value":{"interval":{"lower":")" + bound + R"(","upper":"1"}})";
    for (int i = 0; i < length; ++i) {
        const std::string g = "G-" + std::to_string(i), sn = "Sn-" + std::to_string(i);
        const std::string below = i + 1 < length ? "G-" + std::to_string(i + 1) : "Sn-end";
        text += R"({"id":")" + g + R"(","kind":"goal"},{"id":")" + sn + R"(","kind":"solution")" +
                value + "},";
        // Each goal gets two supported_by edges, one to the next goal (or to Sn-end) and one to
        // its own solution.
        for (const std::string& target : {below, sn})
            edges += R"({"kind":"supported_by","source":{"node_id":")" + g +
                     R"("},"target":{"node_id":")" + target + R"("}},)";
    }
    text += R"({"id":"Sn-end","kind":"solution")" + value + "}]";
    // Removes the trailing comma; length must be at least 1 so that there is a comma to remove.
    edges.pop_back();
    return json::parse(text + R"(,"edges":[)" + edges + "]}");
}

TEST(ChangeImpact, NestedClaimsShareOneSupportWalk) {
    // Fifty thousand nested claims: walking each claim's support afresh would take over a
    // billion steps and be refused; extending the walk claim by claim stays linear.
    const auto artifact =
        simulate_change(records(claim_comb(50000, "1")), invalidate("G-0", "Sn-end"));
    ASSERT_TRUE(artifact.ok()) << artifact.error().message;
    const json& claims = (*artifact)["payload"]["affected_claims"];
    ASSERT_EQ(claims.size(), 50000u);
    EXPECT_EQ(claims[0]["claim"]["node_id"], "G-0");
    EXPECT_EQ(claims[49999]["claim"]["node_id"], "G-49999");
    // With a bound of 1 every product stays 1, so this case tests the walk and not the size of the
    // answer.
    EXPECT_EQ(claims[0]["before"]["value"], "1");
    EXPECT_TRUE(claims[0]["after"]["value"].is_null());

    // The same comb with halves: the exact values have up to thousands of digits each.
    const auto halves = values_of(
        simulate_change(records(claim_comb(300, "1/2")), replace("G-0", "Sn-end", "1/3", "1")));
    // G-i sits above Sn-i through Sn-299 and Sn-end, which is 301 - i halves. G-299 has two: 1/4
    // before, and 1/2 × 1/3 = 1/6 once Sn-end is replaced. G-0 has 301, hence 2^300 × 2.
    EXPECT_EQ(halves.at("G-299"), std::make_pair(json("1/4"), json("1/6")));
    mpz_class two_to_300;
    mpz_ui_pow_ui(two_to_300.get_mpz_t(), 2, 300);
    EXPECT_EQ(halves.at("G-0").first, "1/" + mpz_class(two_to_300 * 2).get_str());
}

TEST(ChangeImpact, RefusesAnswersTooLargeToReport) {
    // Twenty thousand nested claims over halves: the values alone would run to about 60 million
    // digits.
    const auto artifact =
        simulate_change(records(claim_comb(20000, "1/2")), invalidate("G-0", "Sn-end"));
    ASSERT_FALSE(artifact.ok());
    // The request itself is valid; only the answer is too large, so the expected code is
    // limit_exceeded, not invalid_input.
    EXPECT_EQ(artifact.code(), ErrorCode::limit_exceeded);
}

} // namespace
} // namespace talvek::analysis::test
