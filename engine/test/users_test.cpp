// Who may do what, asked through HTTP as each built-in persona, as a stranger and with no user.
#include "test/api_support.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace talvek::test;
using nlohmann::json;

namespace {

// The six routes the persona table exercises; call turns each into a request and route_name into a
// label for failure messages.
enum class Route { list, open, create, import, run, artifact };

const char* route_name(Route route) {
    switch (route) {
    case Route::list:
        return "GET /v1/projects";
    case Route::open:
        return "GET /v1/projects/{id}";
    case Route::create:
        return "POST /v1/projects";
    case Route::import:
        return "POST /v1/projects/{id}/snapshots";
    case Route::run:
        return "POST /v1/projects/{id}/runs";
    case Route::artifact:
        return "GET /v1/projects/{id}/runs/{run}/artifact";
    }
    // Reached only for a value outside the six enumerators; the label is then empty.
    return "";
}

// Each test gets its own engine in a temporary directory, an admin client, a project with one
// imported snapshot and one finished gaps run whose id the artifact route needs.
class EngineUsers : public ::testing::Test {
  protected:
    void SetUp() override {
        // dir_ is declared before engine_, so the directory exists before the engine starts and is
        // destroyed only after it.
        engine_ = EngineProcess::launch(dir_.path());
        ASSERT_TRUE(engine_);
        admin_ = engine_->client();
        project_ = create_with_snapshot(*admin_, reference_graph("pump-review"));
        ASSERT_FALSE(project_.snapshot.is_null());
        // Asserting 201 here keeps later artifact cases from failing for a missing run rather than
        // for the persona.
        const Reply scan = post(*admin_, base() + "/runs", gaps_request());
        ASSERT_EQ(scan.status, 201) << scan.raw;
        run_id_ = scan.body["run_id"].get<std::string>();
    }

    std::string base() const { return "/v1/projects/" + project_.project_id; }
    json gaps_request() const {
        // Names the snapshot by both its id and its graph digest, taken from the import made in
        // SetUp.
        return {{"operation", "gaps"},
                {"snapshot",
                 {{"snapshot_id", project_.snapshot["snapshot_id"]},
                  {"graph_digest", project_.snapshot["graph_digest"]}}}};
    }
    // Read as admin so the count is never itself subject to the persona under test.
    int revision() { return get(*admin_, base()).body["revision"].get<int>(); }

    // A client with the token and, when given, the user header.
    std::unique_ptr<httplib::Client> client_as(const std::optional<std::string>& user) {
        // A fresh client per call keeps one persona's headers from carrying into the next case.
        auto client = std::make_unique<httplib::Client>("127.0.0.1", engine_->port());
        httplib::Headers headers{{"X-Talvek-Token", engine_->token()}};
        // With no user the header is left out altogether rather than sent empty.
        if (user)
            headers.emplace("X-Talvek-User-Id", *user);
        client->set_default_headers(headers);
        client->set_read_timeout(30, 0);
        return client;
    }

    Reply call(httplib::Client& client, Route route) {
        switch (route) {
        case Route::list:
            return get(client, "/v1/projects");
        case Route::open:
            return get(client, base());
        case Route::create:
            return post(client, "/v1/projects", {{"title", "Made by a persona"}});
        case Route::import:
            return post(
                client, base() + "/snapshots",
                {{"expected_revision", revision()}, {"graph", reference_graph("pump-review")}});
        case Route::run:
            return post(client, base() + "/runs", gaps_request());
        case Route::artifact:
            return get(client, base() + "/runs/" + run_id_ + "/artifact");
        }
        // Only for a value outside the enumerators; the Reply is default-constructed.
        return {};
    }

    TempDir dir_;
    std::unique_ptr<EngineProcess> engine_;
    std::unique_ptr<httplib::Client> admin_;
    ImportedProject project_;
    std::string run_id_;
};

} // namespace

// Rows give the persona, the route and the status expected.
TEST_F(EngineUsers, EachPersonaMayDoWhatItsRoleAllows) {
    struct Case {
        std::optional<std::string> user;
        Route route;
        int status;
    };
    // An empty optional stands for a request that sends no user header.
    const std::optional<std::string> none;
    // The auditor and the header-less request share one pattern: reads and runs pass, create and
    // import are refused. The last two rows show that ids differing only in case, or a prefix of a
    // known id, are unknown.
    const Case cases[] = {
        {"usr_admin", Route::list, 200},
        {"usr_admin", Route::open, 200},
        {"usr_admin", Route::create, 201},
        {"usr_admin", Route::import, 201},
        {"usr_admin", Route::run, 201},
        {"usr_admin", Route::artifact, 200},
        {"usr_assessor", Route::list, 200},
        {"usr_assessor", Route::open, 200},
        {"usr_assessor", Route::create, 201},
        {"usr_assessor", Route::import, 201},
        {"usr_assessor", Route::run, 201},
        {"usr_assessor", Route::artifact, 200},
        {"usr_engineer", Route::list, 200},
        {"usr_engineer", Route::open, 200},
        {"usr_engineer", Route::create, 201},
        {"usr_engineer", Route::import, 201},
        {"usr_engineer", Route::run, 201},
        {"usr_engineer", Route::artifact, 200},
        {"usr_auditor", Route::list, 200},
        {"usr_auditor", Route::open, 200},
        {"usr_auditor", Route::create, 403},
        {"usr_auditor", Route::import, 403},
        {"usr_auditor", Route::run, 201},
        {"usr_auditor", Route::artifact, 200},
        {none, Route::list, 200},
        {none, Route::open, 200},
        {none, Route::create, 403},
        {none, Route::import, 403},
        {none, Route::run, 201},
        {none, Route::artifact, 200},
        {"usr_nobody", Route::list, 403},
        {"usr_nobody", Route::open, 403},
        {"usr_nobody", Route::create, 403},
        {"usr_nobody", Route::import, 403},
        {"usr_nobody", Route::run, 403},
        {"usr_nobody", Route::artifact, 403},
        {"USR_ADMIN", Route::create, 403},
        {"usr_admi", Route::list, 403},
    };
    for (const Case& c : cases) {
        auto client = client_as(c.user);
        const std::string label = c.user.value_or("(no user)") + " " + route_name(c.route);
        const int before = revision();
        // Both values are taken as admin before the call, so a refused request can be shown to
        // have changed nothing.
        const std::size_t projects = get(*admin_, "/v1/projects").body.size();
        const Reply reply = call(*client, c.route);
        EXPECT_EQ(reply.status, c.status) << label << ": " << reply.raw;
        // A refusal must carry a JSON object with a string detail and leave the revision and the
        // project count as they were.
        if (c.status == 403) {
            EXPECT_TRUE(reply.body.is_object() && reply.body["detail"].is_string())
                << label << ": " << reply.raw;
            EXPECT_EQ(revision(), before) << label << ": a refused request changed nothing";
            EXPECT_EQ(get(*admin_, "/v1/projects").body.size(), projects) << label;
        }
    }
}

TEST_F(EngineUsers, RefusalsSayWhoAndWhichRoleIsNeeded) {
    const Reply stranger = call(*client_as("usr_nobody"), Route::list);
    // The texts match those built by authorize and checked, so changing either message breaks this
    // test.
    EXPECT_EQ(stranger.body["detail"], "user 'usr_nobody' is not known to the engine");
    const Reply viewer = call(*client_as("usr_auditor"), Route::create);
    EXPECT_EQ(viewer.body["detail"],
              "user 'usr_auditor' has the role viewer; this needs editor or above");
    // No header at all, which checked reports as a request without a user.
    const Reply anonymous = call(*client_as(std::nullopt), Route::import);
    EXPECT_EQ(anonymous.body["detail"],
              "a request without a user has the role viewer; this needs editor or above");
}

TEST_F(EngineUsers, AnImportRefusedForItsUserLeavesTheConnectionClosedNotConfused) {
    // The refused body is never read: the answer closes the connection so its bytes cannot be
    // taken for a next request.
    auto auditor = client_as("usr_auditor");
    // The auditor is a known user whose role is below editor, so the import is refused after the
    // user is looked up.
    const Reply refused = call(*auditor, Route::import);
    EXPECT_EQ(refused.status, 403);
    // Connection: close tells the client not to reuse the connection that still holds the unread
    // body.
    EXPECT_EQ(refused.header("Connection"), "close");
    // The same client object then sends another request, which must get a clean 200 and not a
    // reply confused with leftover bytes.
    EXPECT_EQ(call(*auditor, Route::list).status, 200);
}
