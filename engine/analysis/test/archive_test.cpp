// Audit archive: read back with libzip, every entry present and consistent with the snapshot.
#include "analysis/analysis.hpp"
#include "analysis/test/support.hpp"
#include "common/digest.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;

// Builds an export around the reference automotive fixture, with only the claim id varying. The
// run's request names the same snapshot_id and graph_digest as the snapshot.
AuditInput openpilot_export(const std::string& claim) {
    AuditInput input;
    input.project = {{"schema_version", "talvek-project/0.1"},
                     {"project_id", "proj-op"},
                     {"title", "OpenPilot"},
                     {"sector", "automotive"},
                     {"created_at", "2026-09-25T00:00:00.000Z"}};
    input.snapshot = {{"schema_version", "talvek-snapshot/0.1"},
                      {"snapshot_id", "snap-1"},
                      {"project_id", "proj-op"},
                      {"graph", fixture("openpilot-aeb-asil-d.json")},
                      {"graph_digest", "abc123"}};
    input.run = {{"schema_version", "talvek-run/0.1"},
                 {"run_id", "run-7"},
                 {"project_id", "proj-op"},
                 {"request",
                  {{"snapshot", {{"snapshot_id", "snap-1"}, {"graph_digest", "abc123"}}},
                   {"operation", "audit_export"},
                   {"claim_id", claim}}},
                 {"engine_version", "0.1.0"},
                 {"status", "completed"},
                 {"scope", "local_engine_snapshot"},
                 {"rules", {"unique-solution-product/0.2", "graph-structure/0.3.0"}},
                 {"trusted", false}};
    // Mixes records for nodes inside and outside each claim's argument with a record lacking
    // node_id and a bare string, so the ledger filter also meets malformed entries.
    input.ledger_entries = json::array({{{"node_id", "Sn-DECEL-LIMIT"}, {"action", "APPROVE"}},
                                        {{"node_id", "Sn-RADAR"}, {"action", "APPROVE"}},
                                        {{"node_id", "C-OP-002"}, {"action", "SUBMIT_REVIEW"}},
                                        {{"action", "no node"}},
                                        "not a record"});
    return input;
}

TEST(AuditArchive, HoldsManifestGraphDrawingRunAndTheClaimsLedger) {
    const AuditInput input = openpilot_export("G-OP-003");
    // The archive is expected to hold exactly these five entries in this fixed order. graph.json
    // and run.json must parse back to the very JSON that was supplied.
    const auto bytes = build_audit_archive(input);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    const ZipContents zip = read_zip(*bytes);
    EXPECT_EQ(zip.names, (std::vector<std::string>{"manifest.json", "graph.json", "argument.svg",
                                                   "run.json", "ledger.json"}));

    EXPECT_EQ(json::parse(zip.files.at("graph.json")), input.snapshot["graph"]);
    EXPECT_EQ(json::parse(zip.files.at("run.json")), input.run);
    // The drawing must produce no XML error text and must match draw_argument_svg applied to the
    // snapshot graph byte for byte.
    EXPECT_EQ(xml_error(zip.files.at("argument.svg")), "");
    EXPECT_EQ(zip.files.at("argument.svg"), draw_argument_svg(records(input.snapshot["graph"])));

    // G-OP-003's argument: itself, its two solutions and its context; not the radar evidence.
    const json ledger = json::parse(zip.files.at("ledger.json"));
    EXPECT_EQ(ledger["node_ids"], json({"G-OP-003", "Sn-FRICTION", "Sn-DECEL-LIMIT", "C-OP-002"}));
    // Of the five ledger records only two survive, kept in input order. Sn-RADAR lies outside the
    // argument, and the record without node_id and the bare string are dropped.
    ASSERT_EQ(ledger["entries"].size(), 2u);
    EXPECT_EQ(ledger["entries"][0]["node_id"], "Sn-DECEL-LIMIT");
    EXPECT_EQ(ledger["entries"][1]["node_id"], "C-OP-002");
}

TEST(AuditArchive, ManifestStatesTheSnapshotsTrueCountsInItsFixedKeyOrder) {
    const auto bytes = build_audit_archive(openpilot_export("G-OP-001"));
    ASSERT_TRUE(bytes.ok());
    const ZipContents zip = read_zip(*bytes);
    const std::string text = zip.files.at("manifest.json");
    // ordered_json keeps the keys in file order. Only the first twelve keys are pinned; keys after
    // them, such as ledger_entries and files, are not ordered by this test.
    const auto manifest = nlohmann::ordered_json::parse(text);

    std::vector<std::string> keys;
    for (const auto& item : manifest.items())
        keys.push_back(item.key());
    const std::vector<std::string> leading{
        "schema_version", "project_id", "run_id", "exported_at", "standard",          "profile",
        "claim_id",       "trusted",    "scope",  "rules",       "assurance_summary", "disclaimer"};
    // Guards the slice below against running past the end of a shorter key list.
    ASSERT_GE(keys.size(), leading.size());
    EXPECT_EQ(
        std::vector<std::string>(keys.begin(), keys.begin() + static_cast<long>(leading.size())),
        leading);
    EXPECT_EQ(text.substr(0, 4), "{\n  "); // two-space indentation

    EXPECT_EQ(manifest["schema_version"], "talvek-audit-manifest/0.1");
    EXPECT_EQ(manifest["project_id"], "proj-op");
    EXPECT_EQ(manifest["run_id"], "run-7");
    EXPECT_EQ(manifest["claim_id"], "G-OP-001");
    EXPECT_EQ(manifest["trusted"], false);
    EXPECT_EQ(manifest["scope"], "local_engine_snapshot");
    // The input supplies no exported_at, so only its shape is checked: UTC time with milliseconds.
    EXPECT_TRUE(std::regex_match(manifest["exported_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    const auto& summary = manifest["assurance_summary"];
    EXPECT_EQ(summary["total_goals"], 4);
    EXPECT_EQ(summary["total_strategies"], 3);
    EXPECT_EQ(summary["total_solutions"], 5);
    EXPECT_EQ(summary["total_nodes"], 14);
    EXPECT_EQ(summary["total_edges"], 13);
    EXPECT_EQ(summary["verified_acyclic"], true);
    // This input sets no solver version, and the summary is expected to carry null for it.
    EXPECT_TRUE(summary["z3_solver_version"].is_null());
    EXPECT_EQ(manifest["ledger_entries"], 3); // all three records of nodes below G-OP-001

    // Every other entry is listed with its true length and digest.
    ASSERT_EQ(manifest["files"].size(), 4u);
    // The four listed entries are all but manifest.json. Each length and SHA-256 is recomputed
    // from the bytes actually read back from the zip.
    for (const auto& file : manifest["files"]) {
        const std::string& bytes_of = zip.files.at(file["name"].get<std::string>());
        EXPECT_EQ(file["byte_length"], bytes_of.size());
        EXPECT_EQ(file["sha256"], sha256_hex(bytes_of));
    }
}

TEST(AuditArchive, CountsFollowTheSnapshotNotTheReferenceProject) {
    AuditInput input = openpilot_export("G");
    // Swapping in another graph while keeping the run and ledger shows the summary is computed
    // from snapshot["graph"] and not from the reference project.
    input.snapshot["graph"] = fixture("pump-review.json");
    // The added G1→G support edge closes a loop, so verified_acyclic must turn false. None of the
    // ledger's node ids is expected under claim G, which gives zero entries.
    input.snapshot["graph"]["edges"].push_back(edge("cycle", "supported_by", "G1", "G"));
    input.z3_solver_version = "4.8.12";
    const auto bytes = build_audit_archive(input);
    ASSERT_TRUE(bytes.ok());
    const json manifest = json::parse(read_zip(*bytes).files.at("manifest.json"));
    const json& summary = manifest["assurance_summary"];
    EXPECT_EQ(summary["total_goals"], 4);
    EXPECT_EQ(summary["total_strategies"], 1);
    EXPECT_EQ(summary["total_solutions"], 1);
    EXPECT_EQ(summary["total_edges"], 6);
    EXPECT_EQ(summary["verified_acyclic"], false);
    EXPECT_EQ(summary["z3_solver_version"], "4.8.12");
    EXPECT_EQ(manifest["ledger_entries"], 0);
}

} // namespace
} // namespace talvek::analysis::test
