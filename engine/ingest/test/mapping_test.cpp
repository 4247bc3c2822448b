// The mapping rules, and the bundled sample export mapped end to end.
#include "ingest/bundled_samples.hpp"
#include "ingest/import_collector.hpp"
#include "ingest/item_json.hpp"
#include "ingest/mapping_rules.hpp"
#include "ingest/reqif_reader.hpp"

#include <gtest/gtest.h>

namespace talvek::ingest {
namespace {

// Each case leaves one deciding clue. A type name scores 90 to 98; with type "Heading" the type
// adds nothing and later fields decide. An id like "TC-12" gives 87 and a title like "Hazard: icy
// road" gives 79. "The ECU shall brake." gives 65, while "Stops the car." drops to the fallback at
// 50.
TEST(MappingRules, TypeIdTitleAndStatementScoreInThatOrder) {
    struct Case {
        const char* type;
        const char* id;
        const char* title;
        const char* statement;
        const char* kind;
        const char* rule;
        double score;
    };
    const Case cases[] = {
        {"SafetyGoal", "X-1", "", "", "goal", "is_safety_goal", 98},
        {"Hazard Context", "X-1", "", "", "context", "is_context_hazard", 94},
        {"TestCase", "X-1", "", "", "solution", "is_test_solution", 95},
        {"DecompositionStrategy", "X-1", "", "", "strategy", "is_strategy_rationale", 92},
        {"Functional Safety Requirement", "X-1", "", "", "goal", "is_fsr_requirement", 90},
        {"Heading", "TC-12", "", "", "solution", "is_test_solution", 87},
        {"Heading", "X-1", "Hazard: icy road", "", "context", "is_context_hazard", 79},
        {"Heading", "X-1", "Braking", "The ECU shall brake.", "goal", "is_fsr_requirement", 65},
        {"Heading", "X-1", "Braking", "Stops the car.", "goal", "low_score_fallback", 50},
        // Whole words only: "latest" is not a test, "contextual" not a context.
        {"latest contextual", "X-1", "", "", "goal", "low_score_fallback", 50},
    };
    for (const Case& c : cases) {
        RawRequirement raw;
        raw.type_name = c.type;
        raw.raw_id = c.id;
        raw.title = c.title;
        raw.statement = c.statement;
        // propose_role sees only type, id, title and statement; every other field of raw stays at
        // its default.
        const RoleProposal role = propose_role(raw);
        EXPECT_EQ(role.kind, c.kind) << c.type << " " << c.title;
        EXPECT_EQ(role.rule, c.rule) << c.type << " " << c.title;
        EXPECT_DOUBLE_EQ(role.score, c.score) << c.type << " " << c.title;
    }
}

// An empty link takes the role's default: in_context_of for a context and supported_by for a goal.
// A non-empty link wins whatever the role.
TEST(MappingRules, ConnectionKindFollowsRoleUnlessTheLinkSaysOtherwise) {
    EXPECT_EQ(connection_kind("context", ""), "in_context_of");
    EXPECT_EQ(connection_kind("goal", ""), "supported_by");
    EXPECT_EQ(connection_kind("goal", "in_context_of"), "in_context_of");
    EXPECT_EQ(connection_kind("context", "supported_by"), "supported_by");
}

TEST(BundledSample, MapsTheSevenAlmItemsWithTheirParents) {
    // A cap of 100 is above the sample's seven objects, so nothing is cut off here.
    ImportCollector collector(100);
    ASSERT_TRUE(read_reqif_text(bundled_reqif_sample(), collector));
    const auto items = collector.finish();
    ASSERT_EQ(items.size(), 7u);
    struct Want {
        const char* id;
        const char* kind;
        double score;
        const char* parent;
        const char* link;
    };
    const Want want[] = {
        {"SG-AEB-01", "goal", 98, "", ""},
        {"STRAT-AEB-01", "strategy", 92, "SG-AEB-01", "supported_by"},
        {"FSR-BRAKE-01", "goal", 90, "STRAT-AEB-01", "supported_by"},
        {"FSR-TIME-02", "goal", 90, "STRAT-AEB-01", "supported_by"},
        {"TC-HIL-DECEL-01", "solution", 95, "FSR-BRAKE-01", "supported_by"},
        {"TC-VEH-LATENCY-02", "solution", 95, "FSR-TIME-02", "supported_by"},
        {"HAZ-FRONT-COLLISION", "context", 94, "SG-AEB-01", "in_context_of"},
    };
    // The tool comes from the sample's header, and the locator is the ReqIF identifier, which in
    // this sample is "obj-" followed by the id.
    for (std::size_t i = 0; i < 7; ++i) {
        const MappingItem& item = items[i];
        EXPECT_EQ(item.raw.raw_id, want[i].id);
        EXPECT_EQ(item.kind, want[i].kind) << want[i].id;
        EXPECT_DOUBLE_EQ(item.score, want[i].score) << want[i].id;
        EXPECT_EQ(item.connection ? item.connection->target_id : "", want[i].parent);
        EXPECT_EQ(item.connection ? item.connection->kind : "", want[i].link);
        EXPECT_EQ(item.raw.tool, "IBM DOORS Next 7.0.3");
        EXPECT_EQ(item.raw.locator, std::string("obj-") + want[i].id);
    }
    const nlohmann::json first = item_json(items[0]);
    EXPECT_EQ(first["raw_spec"]["asil"], "ASIL_D");
    EXPECT_EQ(first["raw_spec"]["title"], "SG-01: Collision Avoidance via Autonomous Braking");
    EXPECT_EQ(first["proposal"]["description"],
              "The system shall autonomously actuate emergency deceleration to prevent "
              "collision with forward obstacle up to 60 km/h.");
    EXPECT_EQ(first["status"], "pending");
    // The strategy has no ASIL value, so raw_spec.asil is JSON null rather than an empty string.
    EXPECT_TRUE(item_json(items[1])["raw_spec"]["asil"].is_null());

    // Every item but the root goal has a connection, hence six edges for seven nodes. Edge 5 is
    // the hazard's: it is named edge_<parent>_<child> and has the parent as source, even for
    // in_context_of.
    const nlohmann::json graph = draft_graph(items, "g");
    EXPECT_EQ(graph["nodes"].size(), 7u);
    EXPECT_EQ(graph["edges"].size(), 6u);
    EXPECT_EQ(graph["edges"][5]["id"], "edge_SG-AEB-01_HAZ-FRONT-COLLISION");
    EXPECT_EQ(graph["edges"][5]["source"]["node_id"], "SG-AEB-01");
}

TEST(ImportCollector, KeepsOnlyTheFirstItemsButCountsEveryObject) {
    ImportCollector collector(3);
    ASSERT_TRUE(read_reqif_text(bundled_reqif_sample(), collector));
    EXPECT_EQ(collector.objects(), 7u);
    EXPECT_TRUE(collector.truncated());
    // The three kept items are the goal, the strategy and FSR-BRAKE-01, none of them a solution or
    // context. The role counts of 2 and 1 therefore show they are taken over all seven objects.
    const auto items = collector.finish();
    ASSERT_EQ(items.size(), 3u);
    // Parents beyond the kept items are named by their ReqIF identifier.
    EXPECT_EQ(collector.roles().solutions, 2u);
    EXPECT_EQ(collector.roles().contexts, 1u);
}

} // namespace
} // namespace talvek::ingest
