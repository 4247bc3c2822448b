/*
 * Test client that talks to a running engine over HTTP as a chosen user. Every call builds a fresh
 * httplib client through as(), which carries the engine's token and, when given, the user header.
 * decide echoes the authorization context and policy generation from a sign-off record read
 * earlier, and act chains read and decide so that the decision uses the current record. verify and
 * manifest always ask as usr_auditor.
 */
#include "signoff_client.hpp"

namespace talvek::test {

using nlohmann::json;

SignoffClient::SignoffClient(const EngineProcess& engine, std::string project_id)
    : engine_(engine), project_id_(std::move(project_id)) {}

// With an empty user id no user header is sent, so the request is made without a user.
std::unique_ptr<httplib::Client> SignoffClient::as(const std::string& user_id) const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", engine_.port());
    httplib::Headers headers{{"X-Talvek-Token", engine_.token()}};
    if (!user_id.empty())
        headers.emplace("X-Talvek-User-Id", user_id);
    client->set_default_headers(headers);
    client->set_read_timeout(30, 0);
    return client;
}

std::string SignoffClient::node_path(const std::string& node_id) const {
    return "/v1/projects/" + project_id_ + "/nodes/" + node_id;
}

Reply SignoffClient::read(const std::string& user, const std::string& node_id) const {
    return get(*as(user), node_path(node_id) + "/signoff");
}

Reply SignoffClient::decide(const std::string& user, const std::string& node_id,
                            const std::string& action, const json& record,
                            const std::string& rationale) const {
    // The record supplies the snapshot binding and generation that go into the body, so passing an
    // older record sends outdated values.
    const json& context = record["authorization_context"];
    json body = {{"action", action},
                 {"snapshot_id", context["snapshot_id"]},
                 {"snapshot_digest", context["snapshot_digest"]},
                 {"node_content_digest", context["node_content_digest"]},
                 {"expected_policy_generation", record["policy"]["policy_generation"]}};
    // An empty rationale is left out of the body rather than sent as "".
    if (!rationale.empty())
        body["rationale"] = rationale;
    return post(*as(user), node_path(node_id) + "/signoff", body);
}

Reply SignoffClient::act(const std::string& user, const std::string& node_id,
                         const std::string& action, const std::string& rationale) const {
    const Reply record = read(user, node_id);
    // A failed read is returned as is, so decide never runs on an error body.
    if (record.status != 200)
        return record;
    return decide(user, node_id, action, record.body, rationale);
}

Reply SignoffClient::verify(const std::string& node_id) const {
    // An empty node id sends an empty object, which the tests use for the project-wide check,
    // while a given id limits the check to that node.
    const json body = node_id.empty() ? json::object() : json{{"node_id", node_id}};
    return post(*as("usr_auditor"), "/v1/projects/" + project_id_ + "/audit-ledger/verify", body);
}

Reply SignoffClient::manifest(const std::string& node_id) const {
    return get(*as("usr_auditor"), node_path(node_id) + "/audit-manifest");
}

Reply SignoffClient::import(const json& graph, const std::string& user) const {
    // One client serves both calls. The project's current revision is read first and sent as
    // expected_revision, so the import is made against the revision just seen.
    auto client = as(user);
    const Reply document = get(*client, "/v1/projects/" + project_id_);
    return post(*client, "/v1/projects/" + project_id_ + "/snapshots",
                {{"expected_revision", document.body["revision"]}, {"graph", graph}});
}

} // namespace talvek::test
