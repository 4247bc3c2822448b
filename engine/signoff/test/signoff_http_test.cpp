// Sign-off through HTTP as the built-in personas: every transition, every refusal, and what a
// new snapshot does to an approved node.
#include "signoff_client.hpp"
#include "test/shared_engine.hpp"

#include <gtest/gtest.h>
#include <zip.h>

using namespace talvek::test;
using nlohmann::json;

namespace {

// As the tests show them, the auditor may only view, the engineer may submit, and the assessor and
// admin may also approve, reject and revoke.
const std::string kEngineer = "usr_engineer", kAssessor = "usr_assessor", kAuditor = "usr_auditor",
                  kAdmin = "usr_admin";

// Each test creates its own project from the pump-review reference graph on the suite's engine, so
// decisions in one test land in a project of their own.
class Signoff : public SharedEngineSuite {
  protected:
    void SetUp() override {
        SharedEngineSuite::SetUp();
        const ImportedProject imported =
            create_with_snapshot(*engine_->client(), reference_graph("pump-review"));
        // Stops the test when creation produced no snapshot, since every sign-off read needs a
        // snapshot to bind to.
        ASSERT_FALSE(imported.snapshot.is_null());
        signoff_ = std::make_unique<SignoffClient>(*engine_, imported.project_id);
    }
    SignoffClient& s() { return *signoff_; }
    std::string status_of(const Reply& reply) {
        // Throws when the reply has no string status, for example on an error body.
        return reply.body["policy"]["current_signoff_status"].get<std::string>();
    }
    std::unique_ptr<SignoffClient> signoff_;
};

// Takes the graph by value and returns the modified copy. Every node with a matching id gets the
// new statement, and an unknown id returns the graph unchanged.
json node_with_statement(json graph, const std::string& id, const std::string& statement) {
    for (auto& node : graph["nodes"])
        if (node["id"] == id)
            node["statement"] = statement;
    return graph;
}

// Reads one entry of an in-memory zip archive with libzip. Any failure, such as a bad archive or a
// missing entry, returns an empty string, which callers then fail to parse.
std::string zip_entry(const std::string& bytes, const char* name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // Passing 0 for freep means the source does not own the buffer. Once the archive opens it owns
    // the source and zip_close frees it; otherwise the source is freed by hand below.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    std::string content;
    zip_stat_t stat;
    if (archive && zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            content.resize(stat.size);
            zip_fread(file, content.data(), stat.size);
            zip_fclose(file);
        }
    }
    if (archive)
        zip_close(archive);
    else if (source)
        zip_source_free(source);
    zip_error_fini(&error);
    return content;
}

} // namespace

// The first read creates the policy at generation 1 in DRAFT with the default role thresholds and
// an empty history.
TEST_F(Signoff, FirstReadMakesADraftPolicyBoundToTheCurrentSnapshot) {
    const Reply first = s().read(kAuditor, "G1");
    ASSERT_EQ(first.status, 200) << first.raw;
    const json& policy = first.body["policy"];
    EXPECT_EQ(policy["current_signoff_status"], "DRAFT");
    EXPECT_EQ(policy["policy_generation"], 1);
    EXPECT_EQ(policy["min_view_role"], "viewer");
    EXPECT_EQ(policy["min_edit_role"], "editor");
    EXPECT_EQ(policy["min_approve_role"], "approver");
    EXPECT_EQ(policy["node_id"], "G1");
    EXPECT_FALSE(policy.contains("last_editor_user_id"));
    const json& context = first.body["authorization_context"];
    // Only the length and the "snap-" prefix are checked, not the values, which depend on the
    // graph.
    EXPECT_EQ(context["node_content_digest"].get<std::string>().size(), 64u);
    // rfind from position 0 returns 0 only when the id starts with "snap-".
    EXPECT_EQ(context["snapshot_id"].get<std::string>().rfind("snap-", 0), 0u);
    EXPECT_EQ(first.body["audit_history"], json::array());
    EXPECT_EQ(first.body["trusted"], false);
    // A second read finds the same policy.
    EXPECT_EQ(s().read(kAdmin, "G1").body["policy"]["policy_id"], policy["policy_id"]);
}

// Reads allowed_actions on G2 for each persona in draft, in review, approved, and after a
// self-submission.
TEST_F(Signoff, AllowedActionsFollowRoleStatusAndSeparationOfDuties) {
    struct Case {
        std::string user;
        json allowed;
    };
    const auto expect_allowed = [&](const std::vector<Case>& cases, const std::string& when) {
        for (const auto& c : cases)
            EXPECT_EQ(s().read(c.user, "G2").body["allowed_actions"], c.allowed)
                << c.user << " when " << when;
    };
    expect_allowed({{kAuditor, {"VIEW"}},
                    {"", {"VIEW"}},
                    {kEngineer, {"VIEW", "SUBMIT_REVIEW"}},
                    {kAssessor, {"VIEW", "SUBMIT_REVIEW"}},
                    {kAdmin, {"VIEW", "SUBMIT_REVIEW"}}},
                   "draft");
    // Once G2 is in review nobody may submit again, and only the approver roles get APPROVE and
    // REJECT.
    ASSERT_EQ(s().act(kEngineer, "G2", "SUBMIT_REVIEW").status, 200);
    expect_allowed({{kAuditor, {"VIEW"}},
                    {kEngineer, {"VIEW"}},
                    {kAssessor, {"VIEW", "APPROVE", "REJECT"}},
                    {kAdmin, {"VIEW", "APPROVE", "REJECT"}}},
                   "in review");
    ASSERT_EQ(s().act(kAssessor, "G2", "APPROVE").status, 200);
    expect_allowed({{kAuditor, {"VIEW"}},
                    {kEngineer, {"VIEW"}},
                    {kAssessor, {"VIEW", "REVOKE"}},
                    {kAdmin, {"VIEW", "REVOKE"}}},
                   "approved");
    // The assessor submits herself: she may no longer decide, the administrator may.
    ASSERT_EQ(s().act(kAdmin, "G2", "REVOKE").status, 200);
    // This submission is accepted only because the REVOKE just above left G2 INVALIDATED, a state
    // from which SUBMIT_REVIEW is allowed again.
    ASSERT_EQ(s().act(kAssessor, "G2", "SUBMIT_REVIEW").status, 200);
    expect_allowed({{kAssessor, {"VIEW"}}, {kAdmin, {"VIEW", "APPROVE", "REJECT"}}},
                   "in review after the assessor's own submission");
}

// Walks node E through every status with a rationale at each step. Each decision must raise the
// generation by exactly one, and its ledger entry must link the previous status to the new one.
TEST_F(Signoff, EveryTransitionRaisesTheGenerationAndRecordsWhoDecided) {
    struct Step {
        std::string user, action, status;
    };
    // REVOKE leads to INVALIDATED, and from there SUBMIT_REVIEW starts a new round. The final
    // APPROVE by the admin is allowed because the engineer, not the admin, submitted.
    const Step steps[] = {{kEngineer, "SUBMIT_REVIEW", "IN_REVIEW"},
                          {kAssessor, "REJECT", "REJECTED"},
                          {kEngineer, "SUBMIT_REVIEW", "IN_REVIEW"},
                          {kAssessor, "APPROVE", "APPROVED"},
                          {kAdmin, "REVOKE", "INVALIDATED"},
                          {kEngineer, "SUBMIT_REVIEW", "IN_REVIEW"},
                          {kAdmin, "APPROVE", "APPROVED"}};
    std::string previous = "DRAFT";
    // Starts at 1 because the first read created the policy at generation 1, so after seven steps
    // it is 8.
    int generation = 1;
    for (const Step& step : steps) {
        const Reply reply = s().act(step.user, "E", step.action, "because " + step.action);
        ASSERT_EQ(reply.status, 200) << step.user << " " << step.action << ": " << reply.raw;
        const json& policy = reply.body["policy"];
        EXPECT_EQ(policy["current_signoff_status"], step.status);
        EXPECT_EQ(policy["policy_generation"], ++generation);
        EXPECT_EQ(policy["updated_by"], step.user);
        // back() is the newest entry, the one this decision appended.
        const json& entry = reply.body["audit_history"].back();
        EXPECT_EQ(entry["action"], step.action);
        EXPECT_EQ(entry["previous_state"], previous);
        EXPECT_EQ(entry["new_state"], step.status);
        EXPECT_EQ(entry["user_id"], step.user);
        EXPECT_EQ(entry["rationale"], "because " + step.action);
        previous = step.status;
    }
    const Reply last = s().read(kAuditor, "E");
    // Seven decisions give seven entries, since reads add none.
    EXPECT_EQ(last.body["audit_history"].size(), 7u);
    // The last editor is the last submitter, the engineer, while the last sign-off user is the
    // admin who made the final approval.
    EXPECT_EQ(last.body["policy"]["last_editor_user_id"], kEngineer);
    EXPECT_EQ(last.body["policy"]["last_signoff_user_id"], kAdmin);
    EXPECT_TRUE(last.body["policy"].contains("last_signoff_timestamp"));
    // Index 3 is the fourth step, the assessor's first APPROVE. Its entry carries the persona's
    // display name and role.
    const json& approval = last.body["audit_history"][3];
    EXPECT_EQ(approval["user_display_name"], "Dr. Elena Vogt (Assessor)");
    EXPECT_EQ(approval["role_at_action"], "approver");
}

// Puts G in review with the assessor as last editor, then sends each refused request with one
// record that the admin read.
TEST_F(Signoff, RefusesWhatTheAskerMayNotDo) {
    ASSERT_EQ(s().act(kAssessor, "G", "SUBMIT_REVIEW").status, 200);
    struct Case {
        std::string name, user, action;
        int status;
    };
    const Case cases[] = {
        {"a viewer may decide nothing", kAuditor, "SUBMIT_REVIEW", 403},
        {"a request without a user acts as a viewer", "", "APPROVE", 403},
        {"an editor may not approve", kEngineer, "APPROVE", 403},
        {"an editor may not reject", kEngineer, "REJECT", 403},
        {"approving one's own edit", kAssessor, "APPROVE", 403},
        {"rejecting one's own edit", kAssessor, "REJECT", 403},
        {"an unknown user", "usr_mallory", "APPROVE", 403},
        {"submitting what is already in review", kEngineer, "SUBMIT_REVIEW", 409},
        {"revoking what is not approved", kAdmin, "REVOKE", 409},
    };
    // Every case shares this current record, so the refusals come from role, separation of duties
    // or state, not from an outdated generation.
    const Reply record = s().read(kAdmin, "G");
    for (const Case& c : cases) {
        const Reply reply = s().decide(c.user, "G", c.action, record.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw;
        EXPECT_TRUE(reply.body["detail"].is_string()) << c.name;
    }
    // Nothing refused changed the record.
    const Reply after = s().read(kAdmin, "G");
    // Still generation 2 with one entry, since only the assessor's submission changed G.
    EXPECT_EQ(after.body["policy"]["policy_generation"], 2);
    EXPECT_EQ(after.body["audit_history"].size(), 1u);
    // An unknown user is refused even for a read.
    EXPECT_EQ(s().read("usr_mallory", "G").status, 403);
}

// Both decisions carry generation 1 from the same read. The first raises it to 2, so the second is
// refused with a message naming the generation.
TEST_F(Signoff, AStaleGenerationIsAConflict) {
    const Reply read = s().read(kEngineer, "G1");
    ASSERT_EQ(s().decide(kEngineer, "G1", "SUBMIT_REVIEW", read.body).status, 200);
    // A second decision made on the same, now outdated, record.
    const Reply stale = s().decide(kAdmin, "G1", "APPROVE", read.body);
    EXPECT_EQ(stale.status, 409) << stale.raw;
    EXPECT_NE(stale.body["detail"].get<std::string>().find("generation"), std::string::npos);
}

// The assessor imports while G1 is in review. G1 stays in review because only approved nodes are
// invalidated, but its content digest and last editor change.
TEST_F(Signoff, ContentChangedByANewSnapshotIsAConflictAndCountsAsAnEdit) {
    const json graph = reference_graph("pump-review");
    const Reply before = s().read(kAssessor, "G1");
    ASSERT_EQ(s().act(kEngineer, "G1", "SUBMIT_REVIEW").status, 200);
    ASSERT_EQ(s().import(node_with_statement(graph, "G1", "Changed claim"), kAssessor).status, 201);
    // The record read before the change names the old content.
    const Reply in_review = s().read(kAdmin, "G1");
    // Takes the fresh generation but the old context, so only the content check can fail.
    json outdated = in_review.body;
    outdated["authorization_context"] = before.body["authorization_context"];
    const Reply stale = s().decide(kAdmin, "G1", "APPROVE", outdated);
    EXPECT_EQ(stale.status, 409) << stale.raw;
    EXPECT_NE(stale.body["detail"].get<std::string>().find("content changed"), std::string::npos);
    // The importer is now the last editor: she may not approve; the administrator may.
    EXPECT_EQ(in_review.body["policy"]["last_editor_user_id"], kAssessor);
    EXPECT_EQ(s().act(kAssessor, "G1", "APPROVE").status, 403);
    EXPECT_EQ(s().act(kAdmin, "G1", "APPROVE").status, 200);
}

// Approves G1 and G2, reimports the same graph, then edits only G1.
TEST_F(Signoff, ANewSnapshotInvalidatesOnlyApprovedNodesWhoseContentChanged) {
    for (const std::string node : {"G1", "G2"}) {
        ASSERT_EQ(s().act(kEngineer, node, "SUBMIT_REVIEW").status, 200);
        ASSERT_EQ(s().act(kAssessor, node, "APPROVE").status, 200);
    }
    const json graph = reference_graph("pump-review");
    // An import with equal content rebinds the policies to the new snapshot but leaves status and
    // generation alone.
    ASSERT_EQ(s().import(graph, kEngineer).status, 201); // same content: nothing changes
    EXPECT_EQ(status_of(s().read(kAdmin, "G1")), "APPROVED");
    ASSERT_EQ(s().import(node_with_statement(graph, "G1", "Edited"), kEngineer).status, 201);

    const Reply g1 = s().read(kAdmin, "G1");
    EXPECT_EQ(status_of(g1), "INVALIDATED");
    // Generation 4 is reached as 1 at creation, 2 after submission, 3 after approval and 4 from
    // the invalidation. The unchanged import did not raise it.
    EXPECT_EQ(g1.body["policy"]["policy_generation"], 4);
    EXPECT_EQ(g1.body["policy"]["last_editor_user_id"], kEngineer);
    const json& entry = g1.body["audit_history"].back();
    EXPECT_EQ(entry["action"], "INVALIDATE");
    EXPECT_EQ(entry["previous_state"], "APPROVED");
    EXPECT_EQ(entry["new_state"], "INVALIDATED");
    EXPECT_EQ(entry["user_id"], kEngineer);
    // The entry's snapshot id matches the current context, so the invalidation is bound to the
    // snapshot that caused it.
    EXPECT_EQ(entry["snapshot_id"], g1.body["authorization_context"]["snapshot_id"]);
    EXPECT_EQ(status_of(s().read(kAdmin, "G2")), "APPROVED");
    // The chain still verifies with the appended invalidation entry.
    EXPECT_EQ(s().verify().body["is_valid"], true);
}

// Starts from a valid body and breaks one field per case. Each case is expected to be refused with
// 422 and an issue located at ["body", field].
TEST_F(Signoff, RefusesMalformedBodiesAndUnknownTargets) {
    const Reply record = s().read(kAdmin, "G");
    json valid = {
        {"action", "SUBMIT_REVIEW"},
        {"snapshot_id", record.body["authorization_context"]["snapshot_id"]},
        {"snapshot_digest", record.body["authorization_context"]["snapshot_digest"]},
        {"node_content_digest", record.body["authorization_context"]["node_content_digest"]},
        {"expected_policy_generation", 1}};
    struct Case {
        std::string field;
        json value;
    };
    // The cases are an action that exists but is no decision (VIEW), wrong case, a string
    // generation, generation 0, an empty required text, a non-string rationale, and 5000 bytes
    // against the 4000-byte limit.
    const Case cases[] = {{"action", "VIEW"},
                          {"action", "approve"},
                          {"expected_policy_generation", "1"},
                          {"expected_policy_generation", 0},
                          {"node_content_digest", ""},
                          {"rationale", 42},
                          {"rationale", std::string(5000, 'x')}};
    auto client = s().as(kAdmin);
    for (const Case& c : cases) {
        json body = valid;
        body[c.field] = c.value;
        const Reply reply = post(*client, s().node_path("G") + "/signoff", body);
        EXPECT_EQ(reply.status, 422) << c.field << " = " << c.value.dump();
        // Only the first issue is checked, so each case must break exactly one field.
        EXPECT_EQ(reply.body["detail"][0]["loc"], json({"body", c.field})) << c.field;
    }
    // Text that does not parse as JSON is also refused with 422.
    EXPECT_EQ(post_text(*client, s().node_path("G") + "/signoff", "{not json").status, 422);
    EXPECT_EQ(s().read(kAdmin, "NO-SUCH-NODE").status, 404);
    EXPECT_EQ(get(*client, "/v1/projects/proj-none/nodes/G/signoff").status, 404);
    EXPECT_EQ(post(*client, "/v1/projects/proj-none/audit-ledger/verify", json::object()).status,
              404);
    // The unmodified body passes, which shows each refusal above came from its one broken field.
    EXPECT_EQ(post(*client, s().node_path("G") + "/signoff", valid).status, 200);
}

// Exports an audit archive for claim G1 at the current snapshot. ledger.json must carry only E's
// two entries in order, and manifest.json must count them.
TEST_F(Signoff, TheAuditArchiveCarriesTheClaimsSignoffEntries) {
    ASSERT_EQ(s().act(kEngineer, "E", "SUBMIT_REVIEW", "evidence ready").status, 200);
    ASSERT_EQ(s().act(kAssessor, "E", "APPROVE").status, 200);
    ASSERT_EQ(s().act(kEngineer, "U", "SUBMIT_REVIEW").status, 200); // not below G1
    // The export names the snapshot by id and graph digest, both taken from a current read.
    const json context = s().read(kAdmin, "E").body["authorization_context"];
    auto admin = s().as(kAdmin);
    const Reply run = post(*admin, "/v1/projects/" + s().project_id() + "/runs",
                           {{"operation", "audit_export"},
                            {"claim_id", "G1"},
                            {"snapshot",
                             {{"snapshot_id", context["snapshot_id"]},
                              {"graph_digest", context["snapshot_digest"]}}}});
    ASSERT_EQ(run.status, 201) << run.raw;
    ASSERT_EQ(run.body["status"], "completed") << run.body["error"];
    auto artifact = admin->Get("/v1/projects/" + s().project_id() + "/runs/" +
                               run.body["run_id"].get<std::string>() + "/artifact");
    ASSERT_TRUE(artifact && artifact->status == 200);
    // Parsing without exceptions yields a discarded value on bad input, which the next assertion
    // turns into a readable failure.
    const json ledger = json::parse(zip_entry(artifact->body, "ledger.json"), nullptr, false);
    ASSERT_TRUE(ledger.is_object()) << "no ledger.json";
    ASSERT_EQ(ledger["entries"].size(), 2u) << ledger.dump(2);
    EXPECT_EQ(ledger["entries"][0]["node_id"], "E");
    EXPECT_EQ(ledger["entries"][0]["rationale"], "evidence ready");
    EXPECT_EQ(ledger["entries"][1]["action"], "APPROVE");
    const json manifest = json::parse(zip_entry(artifact->body, "manifest.json"), nullptr, false);
    EXPECT_EQ(manifest["ledger_entries"], 2);
}

// Submits U with a whitespace-only rationale, then imports a graph without U.
TEST_F(Signoff, ANodeRemovedFromTheSnapshotKeepsItsHistoryButTakesNoDecisions) {
    ASSERT_EQ(s().act(kEngineer, "U", "SUBMIT_REVIEW", "   ").status, 200);
    json graph = reference_graph("pump-review");
    json kept = json::array();
    for (const auto& node : graph["nodes"])
        if (node["id"] != "U")
            kept.push_back(node);
    graph["nodes"] = kept;
    // U's policy survives the import with an empty content digest and only VIEW allowed.
    ASSERT_EQ(s().import(graph, kEngineer).status, 201);
    const Reply record = s().read(kAdmin, "U");
    ASSERT_EQ(record.status, 200) << record.raw;
    EXPECT_EQ(record.body["allowed_actions"], json({"VIEW"}));
    EXPECT_EQ(record.body["authorization_context"]["node_content_digest"], "");
    ASSERT_EQ(record.body["audit_history"].size(), 1u);
    EXPECT_FALSE(record.body["audit_history"][0].contains("rationale")); // blank is none
    json outdated = record.body;
    // Even with a 64-character digest in the context, the admin's approval is refused with 409.
    outdated["authorization_context"]["node_content_digest"] = std::string(64, 'a');
    EXPECT_EQ(s().decide(kAdmin, "U", "APPROVE", outdated).status, 409);
}
