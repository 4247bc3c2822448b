// Thin adapters: read the path and body, call the sign-off service, answer JSON.
#include "http/signoff_routes.hpp"

#include "common/json_input.hpp"
#include "core/hex.hpp"
#include "http/body_limits.hpp"
#include "http/json_response.hpp"
#include "signoff/signoff_service.hpp"
#include "users/access.hpp"
#include "users/role.hpp"

namespace talvek::http {
namespace {

using net::Request;
using net::Response;

// The router receives the required role only as the enumerator's integer value.
int needs(users::Role role) {
    return static_cast<int>(role);
}

// A failed outcome goes to send_failure and stops there; a successful one is sent with status 200
// and its string moved in as the JSON body.
void answer(Response& res, service::Outcome<std::string>&& outcome) {
    if (!outcome.ok())
        return send_failure(res, outcome.failure());
    send_json(res, 200, std::move(outcome.value()));
}

// Wraps a handler that takes parsed JSON. A parse error is answered as invalid input pinned to the
// path ["body"], and only a parsed document reaches the handler.
template <typename Handler> auto json_route(Handler handler) {
    return [handler](Request& req, Response& res) {
        // An empty body is read as {}, so a POST with no body reaches the handler with an empty
        // object.
        auto parsed = parse_untrusted_json(req.body.empty() ? std::string_view("{}") : req.body);
        if (!parsed)
            return send_failure(
                res, service::invalid({{parsed.error().message, nlohmann::json::array({"body"})}}));
        answer(res, handler(req, *parsed));
    };
}

} // namespace

void install_signoff_routes(net::Router& routes, RequestGate&, store::Database& db,
                            std::size_t body_limit) {
    // Capture 1 is the project id and capture 2 the node id; neither can hold a slash, and only
    // the node id is percent-decoded below.
    const std::string node = "/v1/projects/([^/]+)/nodes/([^/]+)";
    routes.add(
        "GET", node + "/signoff", kNoBody,
        [&db](const Request& req, Response& res) {
            // The caller's user header goes to the service together with the node.
            answer(res, signoff::read_signoff(db, req.matches[1], percent_decoded(req.matches[2]),
                                              req.header(users::kUserHeader)));
        },
        needs(users::Role::viewer));
    routes.add("POST", node + "/signoff", body_limit,
               json_route([&db](const Request& req, const nlohmann::json& body) {
                   return signoff::submit_signoff(db, req.matches[1],
                                                  percent_decoded(req.matches[2]),
                                                  req.header(users::kUserHeader), body);
               }),
               needs(users::Role::editor));
    // A POST that only checks the ledger, so viewer rank is enough.
    routes.add("POST", "/v1/projects/([^/]+)/audit-ledger/verify", body_limit,
               json_route([&db](const Request& req, const nlohmann::json& body) {
                   return signoff::verify_ledger(db, req.matches[1], body);
               }),
               needs(users::Role::viewer));
    routes.add(
        "GET", node + "/audit-manifest", kNoBody,
        [&db](const Request& req, Response& res) {
            answer(res, signoff::node_audit_manifest(db, req.matches[1],
                                                     percent_decoded(req.matches[2])));
        },
        needs(users::Role::viewer));
}

} // namespace talvek::http
