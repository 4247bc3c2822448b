// Requirements ingest through HTTP on a real engine process: samples, text parses, streamed
// uploads of real exports parsed as jobs, and hostile uploads.
#include "test/api_support.hpp"
#include "test/shared_engine.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>
#include <zip.h>

using namespace talvek::test;
using nlohmann::json;

namespace {

// The file is read in binary mode so that .reqifz archives reach the upload byte for byte.
std::string fixture_text(const std::string& name) {
    std::ifstream in(std::string(TALVEK_REQIF_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// SetUp runs the shared suite's setup first, so engine_ exists before the client is taken from it.
class EngineIngest : public SharedEngineSuite {
  protected:
    void SetUp() override {
        SharedEngineSuite::SetUp();
        client_ = engine_->client();
    }

    // The content goes up as a single multipart part named "file", carrying the given file name.
    // If the transport fails, the default Reply comes back unchanged. The body is parsed without
    // exceptions, so a non-JSON reply still returns.
    Reply upload(const std::string& name, const std::string& content,
                 const std::string& path = "/v1/ingest/reqif-stream") {
        httplib::MultipartFormDataItems items = {
            {"file", content, name, "application/octet-stream"}};
        auto result = client_->Post(path.c_str(), items);
        Reply reply;
        if (!result)
            return reply;
        reply.status = result->status;
        reply.raw = result->body;
        reply.body = json::parse(result->body, nullptr, false);
        return reply;
    }

    // Polls the job as the studio does until it leaves queued and in_progress.
    json finished(const std::string& job_id) {
        // The loop makes at most 600 polls 50 ms apart, about 30 seconds. A poll that is not 200
        // is reported but polling goes on. Any status other than queued or in_progress ends the
        // wait, failed included. A timeout returns an empty json, so the caller's status check
        // fails as well.
        for (int i = 0; i < 600; ++i) {
            const Reply job = get(*client_, "/v1/ingest/jobs/" + job_id);
            EXPECT_EQ(job.status, 200) << job.raw;
            const std::string status = job.body.value("status", "");
            if (status != "queued" && status != "in_progress")
                return job.body;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "job " << job_id << " never finished";
        return {};
    }

    std::unique_ptr<httplib::Client> client_;
};

// Both bundled samples parse to seven items. CSV locators count the header as row 1, so the first
// item is row_2, and the CSV sample's first item has no link. rfind with position 0 checks that
// the template starts with its header row.
TEST_F(EngineIngest, SamplesAreTheBundledFilesParsed) {
    const Reply alm = get(*client_, "/v1/integrations/reqif/sample");
    ASSERT_EQ(alm.status, 200) << alm.raw;
    ASSERT_EQ(alm.body["items"].size(), 7u);
    EXPECT_EQ(alm.body["items"][0]["id"], "SG-AEB-01");
    EXPECT_EQ(alm.body["items"][6]["proposal"]["target_connection"]["kind"], "in_context_of");

    const Reply csv = get(*client_, "/v1/integrations/reqif/csv-sample");
    ASSERT_EQ(csv.status, 200) << csv.raw;
    ASSERT_EQ(csv.body["items"].size(), 7u);
    EXPECT_EQ(csv.body["items"][0]["raw_spec"]["locator"], "row_2");
    EXPECT_TRUE(csv.body["items"][0]["proposal"]["target_connection"].is_null());

    const Reply tmpl = get(*client_, "/v1/integrations/reqif/template.csv");
    ASSERT_EQ(tmpl.status, 200);
    EXPECT_EQ(tmpl.raw.rfind("req_id,title,description,type,parent_id,relationship,asil\n", 0), 0u);
    EXPECT_NE(tmpl.header("Content-Type").find("text/csv"), std::string::npos);
}

TEST_F(EngineIngest, ParsesPastedTextAndRefusesWhatIsNotReqif) {
    const Reply xml = post(*client_, "/v1/integrations/reqif/parse",
                           {{"xml_content", fixture_text("xhtml-comments.reqif")}});
    ASSERT_EQ(xml.status, 200) << xml.raw;
    ASSERT_EQ(xml.body["items"].size(), 1u);
    EXPECT_EQ(xml.body["items"][0]["raw_spec"]["statement"],
              "The ###Platform shall provide cover art within 2s of audio select");

    // The header uses ';' as its delimiter, and the quoted "x; y" must come through as one field
    // with its semicolon.
    const Reply csv = post(*client_, "/v1/integrations/reqif/parse-csv",
                           {{"csv_content", "ID;Title;Text\nREQ-1;A;\"x; y\"\n"}});
    ASSERT_EQ(csv.status, 200) << csv.raw;
    EXPECT_EQ(csv.body["items"][0]["raw_spec"]["statement"], "x; y");

    struct Bad {
        const char* path;
        json body;
        const char* part;
    };
    // Each refusal is 422, and its text must contain the given fragment: a wrong root element, a
    // DTD with an external entity, a misnamed field, and an unclosed quote.
    const Bad bad[] = {
        {"/v1/integrations/reqif/parse", {{"xml_content", "<graph/>"}}, "not a ReqIF document"},
        {"/v1/integrations/reqif/parse",
         {{"xml_content", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><REQ-IF/>"}},
         "document type declarations are refused"},
        {"/v1/integrations/reqif/parse", {{"xml", "wrong field"}}, "xml_content"},
        {"/v1/integrations/reqif/parse-csv",
         {{"csv_content", "id,text\nA,\"open"}},
         "unterminated quoted field"},
    };
    for (const Bad& b : bad) {
        const Reply reply = post(*client_, b.path, b.body);
        EXPECT_EQ(reply.status, 422) << b.path << " " << reply.raw;
        EXPECT_NE(reply.raw.find(b.part), std::string::npos) << reply.raw;
    }
}

// Each route has its own limit, and only the head is sent. The streaming upload's length is past
// the range of a 32-bit unsigned number.
TEST_F(EngineIngest, BodiesOverTheirLimitsAre413BeforeTheyAreRead) {
    const std::string headers = "Host: 127.0.0.1:" + std::to_string(engine_->port()) +
                                "\r\nX-Talvek-Token: " + engine_->token() +
                                "\r\nX-Talvek-User-Id: usr_admin\r\n";
    const std::pair<const char*, const char*> cases[] = {
        {"/v1/integrations/reqif/parse", "33554433"}, // one byte over 32 MiB
        {"/v1/integrations/reqif/parse-csv", "33554433"},
        {"/v1/ingest/reqif-stream", "4294967297"}, // one byte over 4 GiB
    };
    for (const auto& [path, length] : cases) {
        const std::string answer =
            raw_exchange(engine_->port(), std::string("POST ") + path + " HTTP/1.1\r\n" + headers +
                                              "Content-Length: " + length + "\r\n\r\n");
        EXPECT_NE(answer.find("HTTP/1.1 413"), std::string::npos) << path << " " << answer;
    }
}

// The upload answers 202 at once, and the job may already be queued, running or completed. Once
// polled to completion, the item count and the snapshot's node count both equal the file's object
// count. The four kind counts add up to the same total, so every object lands in exactly one of
// goal, strategy, solution or context.
TEST_F(EngineIngest, StreamedUploadsOfRealExportsCompleteAsJobs) {
    struct Case {
        const char* file;
        std::size_t objects, relations;
    };
    for (const Case& c :
         {Case{"reqif-studio-anonymized.reqif", 137, 14}, Case{"polarion-anonymized.reqif", 101, 0},
          Case{"nested-attachments.reqifz", 2, 0}, Case{"polarion-sample.reqifz", 2, 0}}) {
        const Reply started = upload(c.file, fixture_text(c.file));
        ASSERT_EQ(started.status, 202) << c.file << " " << started.raw;
        const std::string id = started.body["job_id"];
        EXPECT_TRUE(started.body["status"] == "queued" || started.body["status"] == "in_progress" ||
                    started.body["status"] == "completed");
        const json job = finished(id);
        ASSERT_EQ(job["status"], "completed") << c.file << " " << job.dump().substr(0, 400);
        EXPECT_EQ(job["progress_percentage"], 100);
        EXPECT_EQ(job["total_spec_objects"], c.objects) << c.file;
        EXPECT_EQ(job["parsed_relations"], c.relations) << c.file;
        const json& result = job["result"];
        EXPECT_EQ(result["schema_version"], "talvek-reqif/0.1");
        EXPECT_EQ(result["items"].size(), c.objects) << c.file;
        EXPECT_EQ(result["snapshot"]["nodes"].size(), c.objects) << c.file;
        EXPECT_GT(result["peak_memory_mb"].get<double>(), 0);
        EXPECT_EQ(result["trusted"], false);
        EXPECT_EQ(result["goals_count"].get<int>() + result["strategies_count"].get<int>() +
                      result["solutions_count"].get<int>() + result["contexts_count"].get<int>(),
                  static_cast<int>(c.objects));
    }
}

// Inputs that are plainly not ReqIF, including one whose DTD nests entities, are refused with 422
// and no job. Damage that is found only while reading (a file cut in half, an archive with too
// many members) is accepted with 202 and then ends as a failed job carrying the reader's message.
TEST_F(EngineIngest, BrokenAndHostileUploadsAreRefusedOrFailAsJobs) {
    // Plainly no ReqIF: refused before a job starts.
    for (const std::string& content :
         {std::string("{\"nodes\": []}"), std::string("<graph/>"),
          std::string("<?xml version=\"1.0\"?><!DOCTYPE REQ-IF [<!ENTITY a \"aaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;\">]><REQ-IF>&b;</REQ-IF>")}) {
        const Reply reply = upload("bad.reqif", content);
        EXPECT_EQ(reply.status, 422) << content << " " << reply.raw;
    }
    // A file cut short fails as a job with the reader's message.
    const std::string whole = fixture_text("polarion-anonymized.reqif");
    const Reply started = upload("cut.reqif", whole.substr(0, whole.size() / 2));
    ASSERT_EQ(started.status, 202) << started.raw;
    const json job = finished(started.body["job_id"]);
    EXPECT_EQ(job["status"], "failed");
    EXPECT_NE(job.value("error_message", "").find("ends early"), std::string::npos) << job.dump();

    // An archive of more than 10,000 members fails without expanding any.
    const std::string path = ::testing::TempDir() + "/many.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The bound is inclusive, so the loop adds 10001 one-byte members, one more than the limit the
    // message names.
    for (int i = 0; i <= 10000; ++i) {
        zip_source_t* src = zip_source_buffer(archive, "x", 1, 0);
        zip_file_add(archive, ("m" + std::to_string(i) + ".txt").c_str(), src, 0);
    }
    zip_close(archive);
    // libzip writes the archive at zip_close, so the file is read only after that call.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const Reply bomb = upload("many.reqifz", bytes.str());
    ASSERT_EQ(bomb.status, 202) << bomb.raw;
    const json bombed = finished(bomb.body["job_id"]);
    EXPECT_EQ(bombed["status"], "failed");
    EXPECT_NE(bombed.value("error_message", "").find("more than 10000 members"), std::string::npos)
        << bombed.dump();
}

// An unknown job, a job under an unknown project, and an upload to an unknown project all give
// 404. A plain text body to the streaming route gives 422 because it needs a multipart form.
TEST_F(EngineIngest, UnknownJobsAndProjectsAre404AndAFormIsNeeded) {
    EXPECT_EQ(get(*client_, "/v1/ingest/jobs/reqif-job-none").status, 404);
    EXPECT_EQ(get(*client_, "/v1/projects/nope/ingest/jobs/x").status, 404);
    EXPECT_EQ(
        upload("a.reqif", fixture_text("minimal.reqif"), "/v1/projects/nope/ingest/reqif-stream")
            .status,
        404);
    const Reply plain = post_text(*client_, "/v1/ingest/reqif-stream", "<REQ-IF/>");
    EXPECT_EQ(plain.status, 422) << plain.raw;
}

} // namespace

namespace {

// This is a round trip: the snapshot is exported as ReqIF, the export is parsed back, and there
// must be one item per node.
TEST_F(EngineIngest, ExportsASnapshotAsReqifThatReadsBackIntoItsNodes) {
    const json graph = reference_graph("pump-review");
    const ImportedProject imported = create_with_snapshot(*client_, graph);
    const std::string base = "/v1/projects/" + imported.project_id + "/snapshots/";
    const Reply exported =
        get(*client_, base + imported.snapshot["snapshot_id"].get<std::string>() + "/reqif");
    ASSERT_EQ(exported.status, 200) << exported.raw;
    EXPECT_NE(exported.header("Content-Type").find("application/xml"), std::string::npos);
    EXPECT_NE(exported.header("Content-Disposition").find(".reqif"), std::string::npos);

    const Reply parsed =
        post(*client_, "/v1/integrations/reqif/parse", {{"xml_content", exported.raw}});
    ASSERT_EQ(parsed.status, 200) << parsed.raw;
    ASSERT_EQ(parsed.body["items"].size(), graph["nodes"].size());
    // Graph edges are keyed "source>target:kind". Each parsed link is keyed "target_id>item
    // id:kind", so an item's link target stands in for the edge's source.
    std::set<std::string> edges, connections;
    for (const json& edge : graph["edges"])
        edges.insert(edge["source"]["node_id"].get<std::string>() + ">" +
                     edge["target"]["node_id"].get<std::string>() + ":" +
                     edge["kind"].get<std::string>());
    for (const json& item : parsed.body["items"]) {
        const json& link = item["proposal"]["target_connection"];
        if (!link.is_null())
            connections.insert(link["target_id"].get<std::string>() + ">" +
                               item["id"].get<std::string>() + ":" +
                               link["kind"].get<std::string>());
    }
    // Each item hangs off one parent; every such link is an edge of the graph.
    for (const std::string& link : connections)
        EXPECT_EQ(edges.count(link), 1u) << link;
    // Without this check, an export that lost every link would pass the loop above vacuously.
    EXPECT_FALSE(connections.empty());

    // An unknown snapshot id on an existing project answers 404.
    EXPECT_EQ(get(*client_, base + "snap-none/reqif").status, 404);
}

} // namespace
