// Analysis runs through the API: records, artifacts and rejections.
#include "common/digest.hpp"
#include "test/api_support.hpp"

#include <gtest/gtest.h>
#include <set>
#include <zip.h>

using namespace talvek::test;
using nlohmann::json;

namespace {

class EngineRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = EngineProcess::launch(dir_.path());
        ASSERT_TRUE(engine_);
        client_ = engine_->client();
    }

    // Imports the named reference graph into a new project. A failed import is recorded as a
    // non-fatal failure, and the result is still returned.
    ImportedProject import(const char* name) {
        auto imported = create_with_snapshot(*client_, reference_graph(name));
        EXPECT_FALSE(imported.snapshot.is_null()) << name;
        return imported;
    }
    // A run names its snapshot by id and digest together.
    static json snapshot_ref(const ImportedProject& p) {
        return {{"snapshot_id", p.snapshot["snapshot_id"]},
                {"graph_digest", p.snapshot["graph_digest"]}};
    }
    Reply run(const ImportedProject& p, const json& request) {
        return post(*client_, "/v1/projects/" + p.project_id + "/runs", request);
    }
    // Uses the raw client so that the headers and the non-JSON artifact body can be checked.
    httplib::Result artifact(const ImportedProject& p, const std::string& run_id) {
        return client_->Get("/v1/projects/" + p.project_id + "/runs/" + run_id + "/artifact");
    }

    TempDir dir_;
    std::unique_ptr<EngineProcess> engine_;
    std::unique_ptr<httplib::Client> client_;
};

// Reads one named entry from a zip archive held in memory, returning an empty string if the
// archive or entry cannot be opened. The buffer source is created with flag 0, so libzip does not
// free the bytes, and bytes must outlive it. On success zip_close releases the source along with
// the archive; only when opening fails must the source be freed here.
std::string zip_entry(const std::string& bytes, const char* name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    std::string content;
    if (archive) {
        zip_stat_t stat;
        if (zip_stat(archive, name, 0, &stat) == 0) {
            zip_file_t* file = zip_fopen(archive, name, 0);
            // The string is sized to the entry's uncompressed size before the read fills it.
            content.resize(stat.size);
            if (file)
                zip_fread(file, content.data(), stat.size);
            zip_fclose(file);
        }
        zip_close(archive);
    } else if (source) {
        zip_source_free(source);
    }
    return content;
}

} // namespace

TEST_F(EngineRuns, PumpReviewGapScanReportsTheDisconnectedClaimOnly) {
    const auto pump = import("pump-review");
    const Reply reply = run(pump, {{"snapshot", snapshot_ref(pump)}, {"operation", "gaps"}});
    ASSERT_EQ(reply.status, 201) << reply.raw;
    const json& record = reply.body;
    EXPECT_EQ(record["schema_version"], "talvek-run/0.1");
    EXPECT_EQ(record["status"], "completed");
    EXPECT_EQ(record["project_id"], pump.project_id);
    // The record stores the request exactly as it was sent.
    EXPECT_EQ(record["request"], json({{"snapshot", snapshot_ref(pump)}, {"operation", "gaps"}}));
    EXPECT_EQ(record["trusted"], false);
    EXPECT_TRUE(record["error"].is_null());
    EXPECT_TRUE(record["engine_version"].is_string() && record["workflow_version"].is_string());
    EXPECT_TRUE(record["scope"].is_string() && record["rules"].is_array());
    EXPECT_TRUE(record["started_at"].is_string() && record["finished_at"].is_string());

    const std::string run_id = record["run_id"];
    const auto fetched = artifact(pump, run_id);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(fetched->get_header_value("Content-Disposition"),
              "attachment; filename=\"run-" + run_id + ".json\"");
    EXPECT_EQ(record["artifact"]["media_type"], "application/json");
    // The record's byte length and SHA-256 digest must describe exactly the bytes served for the
    // artifact.
    EXPECT_EQ(record["artifact"]["byte_length"], fetched->body.size());
    EXPECT_EQ(record["artifact"]["digest"], talvek::sha256_hex(fetched->body));

    const json report = json::parse(fetched->body);
    // In the pump graph only node U is a claim without evidence, and the other three lists are
    // empty.
    EXPECT_EQ(report["claims_without_evidence"], json::array({{{"node_id", "U"}}}));
    EXPECT_EQ(report["stale_evidence"], json::array());
    EXPECT_EQ(report["support_cycles"], json::array());
    EXPECT_EQ(report["freshness_unknown"], json::array());

    const Reply document = get(*client_, "/v1/projects/" + pump.project_id);
    ASSERT_EQ(document.body["runs"].size(), 1u);
    EXPECT_EQ(document.body["runs"][0], record);
}

TEST_F(EngineRuns, InvalidatingDecelerationEvidenceRemovesTheValuesAboveIt) {
    const auto openpilot = import("openpilot-aeb-asil-d");
    // Invalidates the Sn-DECEL-LIMIT evidence and asks how that affects claim G-OP-001.
    const json request = {
        {"snapshot", snapshot_ref(openpilot)},
        {"operation", "simulate_change"},
        {"claim_id", "G-OP-001"},
        {"change", {{"evidence_id", "Sn-DECEL-LIMIT"}, {"change", {{"type", "invalidate"}}}}}};
    const Reply reply = run(openpilot, request);
    ASSERT_EQ(reply.status, 201) << reply.raw;
    ASSERT_EQ(reply.body["status"], "completed") << reply.body["error"];
    // The rules must be listed in this order.
    EXPECT_EQ(reply.body["rules"],
              json::array({"unique-solution-product/0.2", "graph-structure/0.3.0"}));
    const auto fetched = artifact(openpilot, reply.body["run_id"]);
    ASSERT_TRUE(fetched && fetched->status == 200);
    const json impact = json::parse(fetched->body);
    EXPECT_EQ(impact["format"], "capa-exact/1");
    std::set<std::string> affected;
    // Each affected claim must have a null value after the change, and the set of affected claims
    // must be exactly G-OP-001 and G-OP-003.
    for (const json& entry : impact["payload"]["affected_claims"]) {
        affected.insert(entry["claim"]["node_id"].get<std::string>());
        EXPECT_TRUE(entry["after"]["value"].is_null()) << entry;
    }
    EXPECT_EQ(affected, (std::set<std::string>{"G-OP-001", "G-OP-003"}));
}

TEST_F(EngineRuns, AuditExportIsARealArchiveWithTheSnapshotCounts) {
    const auto openpilot = import("openpilot-aeb-asil-d");
    const Reply reply = run(openpilot, {{"snapshot", snapshot_ref(openpilot)},
                                        {"operation", "audit_export"},
                                        {"claim_id", "G-OP-001"}});
    ASSERT_EQ(reply.status, 201) << reply.raw;
    ASSERT_EQ(reply.body["status"], "completed") << reply.body["error"];
    EXPECT_EQ(reply.body["artifact"]["media_type"], "application/zip");
    const std::string run_id = reply.body["run_id"];
    const auto fetched = artifact(openpilot, run_id);
    ASSERT_TRUE(fetched && fetched->status == 200);
    EXPECT_EQ(fetched->get_header_value("Content-Type"), "application/zip");
    EXPECT_EQ(fetched->get_header_value("Content-Disposition"),
              "attachment; filename=\"run-" + run_id + ".zip\"");
    EXPECT_EQ(reply.body["artifact"]["digest"], talvek::sha256_hex(fetched->body));

    // Entries are parsed without exceptions, so a missing entry parses from an empty string to a
    // non-object and fails the check instead of throwing.
    const json manifest = json::parse(zip_entry(fetched->body, "manifest.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest["schema_version"], "talvek-audit-manifest/0.1");
    EXPECT_EQ(manifest["project_id"], openpilot.project_id);
    EXPECT_EQ(manifest["run_id"], run_id);
    EXPECT_EQ(manifest["claim_id"], "G-OP-001");
    EXPECT_EQ(manifest["trusted"], false);
    // The counts must match the openpilot graph: 4 goals, 3 strategies and 5 solutions.
    EXPECT_EQ(manifest["assurance_summary"]["total_goals"], 4);
    EXPECT_EQ(manifest["assurance_summary"]["total_strategies"], 3);
    EXPECT_EQ(manifest["assurance_summary"]["total_solutions"], 5);
    const json graph = json::parse(zip_entry(fetched->body, "graph.json"), nullptr, false);
    // The archived graph must equal the snapshot's graph exactly.
    EXPECT_EQ(graph, openpilot.snapshot["graph"]);
    EXPECT_NE(zip_entry(fetched->body, "argument.svg").find("<svg"), std::string::npos);
    const json run_record = json::parse(zip_entry(fetched->body, "run.json"), nullptr, false);
    EXPECT_EQ(run_record["run_id"], run_id);
}

TEST_F(EngineRuns, RejectedRunsAreRecordedWithTheirReason) {
    const auto openpilot = import("openpilot-aeb-asil-d");
    const json good = snapshot_ref(openpilot);
    // Builds a simulate_change request from a snapshot reference, a claim, an evidence id and a
    // change.
    auto simulate = [&](json snapshot, const char* claim, const char* evidence, json change) {
        return json{{"snapshot", snapshot},
                    {"operation", "simulate_change"},
                    {"claim_id", claim},
                    {"change", {{"evidence_id", evidence}, {"change", change}}}};
    };
    // A change that replaces the evidence's value with a PARTIAL interval, with bounds passed
    // through unchanged.
    auto replace = [](json lower, json upper) {
        return json{
            {"type", "replace_uncertain_value"},
            {"uncertain_value",
             {{"interval", {{"lower", lower}, {"upper", upper}}}, {"proof_status", "PARTIAL"}}}};
    };
    const json invalidate = {{"type", "invalidate"}};
    // Keeps the digest but names a snapshot id that does not exist.
    json unknown_snapshot = good;
    unknown_snapshot["snapshot_id"] = "snap-unknown";
    // Keeps the id but replaces the digest, so the id and digest no longer belong together.
    json stale = good;
    stale["graph_digest"] = std::string(64, '0');
    // Each request is well formed, so instead of a 422 it is stored as a run with status rejected.
    // The reason is given as a non-empty error string.
    const std::pair<const char*, json> cases[] = {
        {"unknown snapshot", {{"snapshot", unknown_snapshot}, {"operation", "gaps"}}},
        {"stale digest", {{"snapshot", stale}, {"operation", "gaps"}}},
        {"claim is a solution", simulate(good, "Sn-RADAR", "Sn-DECEL-LIMIT", invalidate)},
        {"claim not in graph",
         {{"snapshot", good}, {"operation", "audit_export"}, {"claim_id", "G-NOPE"}}},
        {"evidence is a goal", simulate(good, "G-OP-001", "G-OP-002", invalidate)},
        {"decimal bound", simulate(good, "G-OP-001", "Sn-DECEL-LIMIT", replace("0.4", "7/10"))},
        {"lower above upper", simulate(good, "G-OP-001", "Sn-DECEL-LIMIT", replace("3/4", "1/2"))},
        {"zero denominator", simulate(good, "G-OP-001", "Sn-DECEL-LIMIT", replace("1/0", "1"))},
    };
    for (const auto& [name, request] : cases) {
        const Reply reply = run(openpilot, request);
        ASSERT_EQ(reply.status, 201) << name << reply.raw;
        EXPECT_EQ(reply.body["status"], "rejected") << name;
        EXPECT_TRUE(reply.body["artifact"].is_null()) << name;
        ASSERT_TRUE(reply.body["error"].is_string()) << name;
        EXPECT_FALSE(reply.body["error"].get<std::string>().empty()) << name;
        EXPECT_EQ(reply.body["request"], request) << name;
        // A rejected run has no artifact, so fetching one gives 404.
        const auto fetched = artifact(openpilot, reply.body["run_id"]);
        ASSERT_TRUE(fetched);
        EXPECT_EQ(fetched->status, 404) << name;
    }
    const Reply document = get(*client_, "/v1/projects/" + openpilot.project_id);
    // Every rejected run is kept in the project document.
    EXPECT_EQ(document.body["runs"].size(), std::size(cases));

    // A replaced interval that is valid completes.
    const Reply replaced =
        run(openpilot, simulate(good, "G-OP-001", "Sn-DECEL-LIMIT", replace("1/2", "3/4")));
    EXPECT_EQ(replaced.body["status"], "completed") << replaced.raw;
}

TEST_F(EngineRuns, MalformedRequestsAreRefusedAndNotRecorded) {
    const auto pump = import("pump-review");
    const json good = snapshot_ref(pump);
    // Each request breaks the request shape itself. Each must get 422, and none may be recorded as
    // a run.
    const std::pair<const char*, json> cases[] = {
        {"list body", json::array()},
        {"no snapshot", {{"operation", "gaps"}}},
        {"snapshot without digest", {{"snapshot", {{"snapshot_id", "x"}}}, {"operation", "gaps"}}},
        {"unknown operation", {{"snapshot", good}, {"operation", "delete_everything"}}},
        {"operation not text", {{"snapshot", good}, {"operation", 3}}},
        {"simulate without claim",
         {{"snapshot", good},
          {"operation", "simulate_change"},
          {"change", {{"evidence_id", "E"}, {"change", {{"type", "invalidate"}}}}}}},
        {"simulate without change",
         {{"snapshot", good}, {"operation", "simulate_change"}, {"claim_id", "G"}}},
        {"unknown change type",
         {{"snapshot", good},
          {"operation", "simulate_change"},
          {"claim_id", "G"},
          {"change", {{"evidence_id", "E"}, {"change", {{"type", "explode"}}}}}}},
        {"audit without claim", {{"snapshot", good}, {"operation", "audit_export"}}},
    };
    for (const auto& [name, request] : cases) {
        const Reply reply = run(pump, request);
        EXPECT_EQ(reply.status, 422) << name << reply.raw;
        EXPECT_TRUE(reply.body["detail"].is_array()) << name;
    }
    // The runs list is still empty after all the malformed requests.
    EXPECT_EQ(get(*client_, "/v1/projects/" + pump.project_id).body["runs"], json::array());
    EXPECT_EQ(post(*client_, "/v1/projects/proj-missing/runs",
                   {{"snapshot", good}, {"operation", "gaps"}})
                  .status,
              404);
    // An unknown run id on a known project gives 404 for the artifact.
    const auto missing = artifact(pump, "gaps-000000000000");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}
