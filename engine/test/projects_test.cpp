// Projects and snapshots: the records, the revision rule and graph validation.
#include "common/canonical_json.hpp"
#include "common/digest.hpp"
#include "test/api_support.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>

using namespace talvek::test;
using nlohmann::json;

namespace {

// Timestamps must be in UTC with exactly three fractional digits of a second and a trailing Z. The
// date part must be a four-digit year followed by two-digit month and day.
const std::regex kIsoMillis(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");

class EngineProjects : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = EngineProcess::launch(dir_.path());
        ASSERT_TRUE(engine_);
        client_ = engine_->client();
    }
    // The project id is inserted as given, so tests can build paths for ids that do not exist.
    std::string snapshots_path(const std::string& project) {
        return "/v1/projects/" + project + "/snapshots";
    }
    TempDir dir_;
    std::unique_ptr<EngineProcess> engine_;
    std::unique_ptr<httplib::Client> client_;
};

} // namespace

TEST_F(EngineProjects, CreateListAndOpenAProject) {
    // A fresh data folder starts with an empty project list.
    EXPECT_EQ(get(*client_, "/v1/projects").body, json::array());
    const Reply created =
        post(*client_, "/v1/projects", {{"title", "Pump"}, {"sector", "robotics"}});
    ASSERT_EQ(created.status, 201) << created.raw;
    const json& document = created.body;
    // A new project document starts at revision 1 with empty sources, snapshots and runs lists.
    EXPECT_EQ(document["schema_version"], "talvek-project-document/0.1");
    EXPECT_EQ(document["revision"], 1);
    EXPECT_EQ(document["sources"], json::array());
    EXPECT_EQ(document["snapshots"], json::array());
    EXPECT_EQ(document["runs"], json::array());
    const json& project = document["project"];
    EXPECT_EQ(project["schema_version"], "talvek-project/0.1");
    EXPECT_EQ(project["title"], "Pump");
    EXPECT_EQ(project["sector"], "robotics");
    EXPECT_TRUE(std::regex_match(project["created_at"].get<std::string>(), kIsoMillis));

    // When no sector is given, the project gets general.
    const Reply second = post(*client_, "/v1/projects", {{"title", "Default sector"}});
    ASSERT_EQ(second.status, 201);
    EXPECT_EQ(second.body["project"]["sector"], "general");

    const Reply listed = get(*client_, "/v1/projects");
    ASSERT_EQ(listed.body.size(), 2u);
    // The list holds the project records, not the full documents, in creation order.
    EXPECT_EQ(listed.body[0], project) << "oldest first: the studio opens the first one";
    const std::string id = project["project_id"];
    // Fetching a project by id returns exactly the document that creation returned.
    EXPECT_EQ(get(*client_, "/v1/projects/" + id).body, document);
    const Reply missing = get(*client_, "/v1/projects/proj-does-not-exist");
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.body["detail"].is_string());
}

TEST_F(EngineProjects, RefusesInvalidProjects) {
    // Each body is sent as raw text so that malformed JSON and wrong types reach the server
    // unchanged. Every case must give 422 with a list of problems whose first location starts with
    // body.
    const std::pair<const char*, std::string> cases[] = {
        {"not json", "{"},
        {"list", "[]"},
        {"no title", R"({"sector":"general"})"},
        {"blank title", R"({"title":"  "})"},
        {"title not text", R"({"title":5})"},
        {"unknown sector", R"({"title":"t","sector":"maritime"})"},
    };
    for (const auto& [name, body] : cases) {
        const Reply reply = post_text(*client_, "/v1/projects", body);
        EXPECT_EQ(reply.status, 422) << name;
        ASSERT_TRUE(reply.body["detail"].is_array()) << name << reply.raw;
        EXPECT_TRUE(reply.body["detail"][0]["msg"].is_string()) << name;
        EXPECT_EQ(reply.body["detail"][0]["loc"][0], "body") << name;
    }
    // None of the refused bodies created a project.
    EXPECT_EQ(get(*client_, "/v1/projects").body, json::array());
}

TEST_F(EngineProjects, ImportRecordsTheSnapshotAndRaisesTheRevision) {
    json graph = reference_graph("pump-review");
    // With schema_version removed, the test sees the default the snapshot fills in. The unknown
    // node field checks that extra data is kept exactly as sent.
    graph.erase("schema_version");
    graph["nodes"][0]["reviewer_note"] = {{"kept", true}}; // unknown fields survive
    const auto imported = create_with_snapshot(*client_, graph);
    ASSERT_FALSE(imported.snapshot.is_null());
    const json& snapshot = imported.snapshot;
    EXPECT_EQ(snapshot["schema_version"], "talvek-snapshot/0.1");
    EXPECT_EQ(snapshot["project_id"], imported.project_id);
    EXPECT_EQ(snapshot["origin"], "imported_candidate");
    EXPECT_TRUE(std::regex_match(snapshot["recorded_at"].get<std::string>(), kIsoMillis));
    EXPECT_EQ(snapshot["graph"]["schema_version"], "0.5") << "a graph without one gets 0.5";
    EXPECT_EQ(snapshot["graph"]["nodes"][0]["reviewer_note"], json({{"kept", true}}));
    EXPECT_EQ(snapshot["graph"]["nodes"].size(), 6u);
    // The digest is recomputed here from the returned graph with the same json_digest function. It
    // must therefore cover the graph as stored, with the added schema_version included.
    EXPECT_EQ(snapshot["graph_digest"], talvek::json_digest(snapshot["graph"]));

    const Reply document = get(*client_, "/v1/projects/" + imported.project_id);
    // Creating the project gave revision 1, and the import raised it to 2.
    EXPECT_EQ(document.body["revision"], 2);
    ASSERT_EQ(document.body["snapshots"].size(), 1u);
    EXPECT_EQ(document.body["snapshots"][0], snapshot);
    // The one source the pump graph declares is registered once and named by the snapshot.
    ASSERT_EQ(document.body["sources"].size(), 1u);
    const json& source = document.body["sources"][0];
    EXPECT_EQ(source["reference"], json({{"system", "local"}, {"document_id", "pump-test"}}));
    EXPECT_EQ(source["provenance"], "declared_reference_only");
    // The canonical text of the source must appear byte for byte in the raw reply.
    EXPECT_NE(document.raw.find(talvek::canonical_json(source)), std::string::npos)
        << "a source is stored as its canonical text";
    EXPECT_EQ(snapshot["source_ids"], json::array({source["source_id"]}));
    // The canonical text of the record without its graph ends in a closing brace. Replacing that
    // brace with a comma and appending "graph":{ gives text that only appears if graph is written
    // after every other key. For example, a head of {"a":1} is searched for as {"a":1,"graph":{.
    json head = snapshot;
    head.erase("graph");
    std::string head_text = talvek::canonical_json(head);
    head_text.back() = ',';
    EXPECT_NE(document.raw.find(head_text + "\"graph\":{"), std::string::npos)
        << "the record's head is canonical, with the graph after it";

    // A second import at revision 2 is appended; the same graph gives the same digest.
    const Reply again = post(*client_, snapshots_path(imported.project_id),
                             {{"expected_revision", 2}, {"graph", graph}});
    // The second import states revision 2, which is current, so it is accepted. It gets a new
    // snapshot id but the same digest, because the graph is identical.
    ASSERT_EQ(again.status, 201);
    EXPECT_EQ(again.body["graph_digest"], snapshot["graph_digest"]);
    EXPECT_NE(again.body["snapshot_id"], snapshot["snapshot_id"]);
    const Reply after = get(*client_, "/v1/projects/" + imported.project_id);
    EXPECT_EQ(after.body["revision"], 3);
    EXPECT_EQ(after.body["snapshots"].size(), 2u);
    // The same declared source is not registered a second time.
    EXPECT_EQ(after.body["sources"].size(), 1u);
}

TEST_F(EngineProjects, StaleRevisionAndUnknownProjectAreRefused) {
    const auto imported = create_with_snapshot(*client_, reference_graph("pump-review"));
    ASSERT_FALSE(imported.snapshot.is_null());
    // After one import the revision is 2. So 1 is behind and 3 and 99 are ahead; both directions
    // are refused with 409, since only an exact match is accepted.
    for (int stale : {1, 3, 99}) {
        const Reply reply =
            post(*client_, snapshots_path(imported.project_id),
                 {{"expected_revision", stale}, {"graph", reference_graph("pump-review")}});
        EXPECT_EQ(reply.status, 409) << stale;
        EXPECT_TRUE(reply.body["detail"].is_string());
    }
    const Reply missing =
        post(*client_, snapshots_path("proj-missing"),
             {{"expected_revision", 1}, {"graph", reference_graph("pump-review")}});
    EXPECT_EQ(missing.status, 404);
    // None of the refused imports changed the revision.
    EXPECT_EQ(get(*client_, "/v1/projects/" + imported.project_id).body["revision"], 2);
}

TEST_F(EngineProjects, GraphValidationNamesEachProblem) {
    const Reply created = post(*client_, "/v1/projects", {{"title", "Validation"}});
    const std::string path = snapshots_path(created.body["project"]["project_id"]);
    // A minimal valid goal node. Each case below changes one field of it or of the edge.
    const json node = {{"id", "G"}, {"revision", 1}, {"kind", "goal"}, {"statement", "s"}};
    // Copies the node and adds an interval whose bounds are passed through unchanged, so cases can
    // supply fraction strings, decimals or plain numbers.
    auto with_interval = [&](json lower, json upper) {
        json n = node;
        n["uncertain_value"] = {{"interval", {{"lower", lower}, {"upper", upper}}},
                                {"proof_status", "PROVEN"}};
        return n;
    };
    // Wraps node and edge lists in an otherwise valid graph at schema version 0.5 and revision 1.
    auto graph_of = [](json nodes, json edges) {
        return json{{"schema_version", "0.5"},
                    {"graph_id", "g"},
                    {"revision", 1},
                    {"nodes", nodes},
                    {"edges", edges}};
    };
    // The edge targets G2, which no case defines as a node.
    const json edge = {{"id", "e"},
                       {"kind", "supported_by"},
                       {"source", {{"node_id", "G"}, {"revision", 1}}},
                       {"target", {{"node_id", "G2"}, {"revision", 1}}}};
    json bad_edge_kind = edge;
    bad_edge_kind["kind"] = "relates_to";
    json bad_target = edge;
    bad_target["target"] = "G2";
    json bad_kind = node;
    bad_kind["kind"] = "claim";
    json bad_source = node;
    // The second entry of sources is the number 7, so the problem is reported at index 1.
    bad_source["sources"] = {{{"system", "reqif"}, {"document_id", "D"}}, 7};
    // The interval itself is valid. Only the second credal-set item is bad, with lower 1 above
    // upper 1/2.
    json bad_credal_item = with_interval("1/2", "1");
    bad_credal_item["uncertain_value"]["credal_set"] = {{{"lower", "1/2"}, {"upper", "1"}},
                                                        {{"lower", "1"}, {"upper", "1/2"}}};

    struct Case {
        const char* name;
        json body;
        json loc; // where the first problem must be reported
    };
    // Each case fixes where the first problem must be reported. A duplicate id is reported at its
    // second occurrence, index 1. Bounds must be fraction strings with a positive denominator.
    // Lower above upper is reported on the interval itself, not on either bound.
    const Case cases[] = {
        {"graph missing", {{"expected_revision", 1}}, {"body", "graph"}},
        {"graph is a list",
         {{"expected_revision", 1}, {"graph", json::array()}},
         {"body", "graph"}},
        {"expected revision missing",
         {{"graph", graph_of(json::array(), json::array())}},
         {"body", "expected_revision"}},
        {"expected revision text",
         {{"expected_revision", "1"}, {"graph", graph_of(json::array(), json::array())}},
         {"body", "expected_revision"}},
        {"nodes an object",
         {{"expected_revision", 1}, {"graph", graph_of(json::object(), json::array())}},
         {"body", "graph", "nodes"}},
        {"edges missing",
         {{"expected_revision", 1}, {"graph", {{"nodes", json::array()}}}},
         {"body", "graph", "edges"}},
        {"duplicate node id",
         {{"expected_revision", 1}, {"graph", graph_of({node, node}, json::array())}},
         {"body", "graph", "nodes", 1, "id"}},
        {"duplicate edge id",
         {{"expected_revision", 1}, {"graph", graph_of({node}, {edge, edge})}},
         {"body", "graph", "edges", 1, "id"}},
        {"unknown node kind",
         {{"expected_revision", 1}, {"graph", graph_of({bad_kind}, json::array())}},
         {"body", "graph", "nodes", 0, "kind"}},
        {"unknown edge kind",
         {{"expected_revision", 1}, {"graph", graph_of({node}, {bad_edge_kind})}},
         {"body", "graph", "edges", 0, "kind"}},
        {"edge target not an object",
         {{"expected_revision", 1}, {"graph", graph_of({node}, {bad_target})}},
         {"body", "graph", "edges", 0, "target"}},
        {"decimal bound",
         {{"expected_revision", 1},
          {"graph", graph_of({with_interval("0.5", "1")}, json::array())}},
         {"body", "graph", "nodes", 0, "uncertain_value", "interval", "lower"}},
        {"zero denominator",
         {{"expected_revision", 1},
          {"graph", graph_of({with_interval("1/2", "1/0")}, json::array())}},
         {"body", "graph", "nodes", 0, "uncertain_value", "interval", "upper"}},
        {"negative denominator",
         {{"expected_revision", 1},
          {"graph", graph_of({with_interval("1/-2", "1")}, json::array())}},
         {"body", "graph", "nodes", 0, "uncertain_value", "interval", "lower"}},
        {"bound is a number",
         {{"expected_revision", 1}, {"graph", graph_of({with_interval(1, 1)}, json::array())}},
         {"body", "graph", "nodes", 0, "uncertain_value", "interval", "lower"}},
        {"lower above upper",
         {{"expected_revision", 1},
          {"graph", graph_of({with_interval("3/4", "1/2")}, json::array())}},
         {"body", "graph", "nodes", 0, "uncertain_value", "interval"}},
        {"source reference not an object",
         {{"expected_revision", 1}, {"graph", graph_of({bad_source}, json::array())}},
         {"body", "graph", "nodes", 0, "sources", 1}},
        {"credal set item with lower above upper",
         {{"expected_revision", 1}, {"graph", graph_of({bad_credal_item}, json::array())}},
         {"body", "graph", "nodes", 0, "uncertain_value", "credal_set", 1}},
    };
    for (const Case& c : cases) {
        const Reply reply = post(*client_, path, c.body);
        EXPECT_EQ(reply.status, 422) << c.name;
        ASSERT_TRUE(reply.body["detail"].is_array() && !reply.body["detail"].empty())
            << c.name << reply.raw;
        EXPECT_EQ(reply.body["detail"][0]["loc"], c.loc) << c.name << reply.raw;
        EXPECT_FALSE(reply.body["detail"][0]["msg"].get<std::string>().empty()) << c.name;
    }
    // A graph wrong everywhere is answered with the first 50 problems, not all of them.
    const json many_bad = graph_of(json(std::vector<json>(200, bad_kind)), json::array());
    const Reply capped = post(*client_, path, {{"expected_revision", 1}, {"graph", many_bad}});
    EXPECT_EQ(capped.status, 422);
    EXPECT_EQ(capped.body["detail"].size(), 50u) << capped.raw.substr(0, 300);
    // Accepted: an unreduced fraction, equal bounds, and an edge naming a node that is not there.
    const json fine = graph_of({with_interval("2/4", "1/2")}, {edge});
    const Reply ok = post(*client_, path, {{"expected_revision", 1}, {"graph", fine}});
    EXPECT_EQ(ok.status, 201) << ok.raw;
}

TEST_F(EngineProjects, HostileJsonIsRefusedWithoutHarm) {
    const Reply created = post(*client_, "/v1/projects", {{"title", "Hostile"}});
    const std::string path = snapshots_path(created.body["project"]["project_id"]);
    // 100000 opening brackets with no closing ones: nesting far deeper than any real graph.
    const std::string deep(100000, '[');
    // A well-formed body that hides 5000 levels of nested arrays inside an extra graph field.
    const std::string deep_field = R"({"expected_revision":1,"graph":{"nodes":[],"edges":[],"x":)" +
                                   std::string(5000, '[') + std::string(5000, ']') + "}}";
    // A valid import followed by a NUL byte and anything at all.
    const std::string cut = R"({"expected_revision":1,"graph":{"nodes":[],"edges":[]}})" +
                            std::string(1, '\0') + R"({"ignored":)";
    for (const std::string& body :
         {deep, deep_field, cut, std::string("\xff\xfe"), std::string("")}) {
        const Reply reply = post_text(*client_, path, body);
        EXPECT_EQ(reply.status, 422) << body.substr(0, 40);
    }
    // The engine still answers normally after every hostile body.
    EXPECT_EQ(get(*client_, "/v1/projects").status, 200);
}

TEST_F(EngineProjects, ConcurrentImportsAtOneRevisionHaveExactlyOneWinner) {
    const Reply created = post(*client_, "/v1/projects", {{"title", "Race"}});
    const std::string project = created.body["project"]["project_id"];
    // All 20 requests state expected revision 1 on a project at revision 1, so they compete for
    // the same single revision step.
    const json body = {{"expected_revision", 1},
                       {"graph", reference_graph("openpilot-aeb-asil-d")}};
    std::vector<int> statuses(20, 0);
    std::vector<std::string> failures(statuses.size());
    std::vector<std::thread> racers;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // Each thread uses its own client and writes only its own slots in statuses and failures,
        // so no lock is needed. i is captured by value because the loop keeps changing it.
        racers.emplace_back([&, i] {
            auto client = engine_->client();
            const Reply reply = post(*client, snapshots_path(project), body);
            statuses[i] = reply.status;
            // Only statuses other than 201 and 409 keep their raw reply, for the failure message
            // built below.
            if (reply.status != 201 && reply.status != 409)
                failures[i] = reply.raw;
        });
    }
    for (auto& racer : racers)
        racer.join();
    std::string seen;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        seen += std::to_string(statuses[i]) + " " + failures[i] + "; ";
    // Exactly one import wins. The other 19 are refused as stale, and the document ends at
    // revision 2 with one snapshot.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 201), 1) << seen;
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), 19) << seen;
    const Reply document = get(*client_, "/v1/projects/" + project);
    EXPECT_EQ(document.body["revision"], 2);
    EXPECT_EQ(document.body["snapshots"].size(), 1u);
}
