// Thin adapters: read the path and body, call the job service, answer JSON.
#include "http/temporal_routes.hpp"

#include "common/json_input.hpp"
#include "core/hex.hpp"
#include "http/body_limits.hpp"
#include "http/json_response.hpp"
#include "users/role.hpp"

namespace talvek::http {
namespace {

using net::Request;
using net::Response;

// The router receives the required role only as the enumerator's integer value.
int needs(users::Role role) {
    return static_cast<int>(role);
}

// The caller picks the success status; failures go to send_failure.
void answer(Response& res, int status, service::Outcome<std::string>&& outcome) {
    if (!outcome.ok())
        return send_failure(res, outcome.failure());
    send_json(res, status, std::move(outcome.value()));
}

} // namespace

void install_temporal_routes(net::Router& routes, temporal::TemporalJobService& jobs,
                             std::size_t body_limit) {
    // Capture 1 is the project id, passed as it is; a job id, where present, is capture 2 and is
    // percent-decoded.
    const std::string base = "/v1/projects/([^/]+)/temporal-jobs";
    routes.add(
        "GET", base + "/capabilities", kNoBody,
        [&jobs](const Request& req, Response& res) {
            answer(res, 200, jobs.capabilities(req.matches[1]));
        },
        needs(users::Role::viewer));
    routes.add(
        "GET", base, kNoBody,
        [&jobs](const Request& req, Response& res) { answer(res, 200, jobs.list(req.matches[1])); },
        needs(users::Role::viewer));
    routes.add(
        "POST", base, body_limit,
        [&jobs](Request& req, Response& res) {
            auto parsed = parse_untrusted_json(req.body);
            if (!parsed)
                return send_failure(res, service::invalid({{parsed.error().message,
                                                            nlohmann::json::array({"body"})}}));
            auto submitted = jobs.submit(req.matches[1], *parsed);
            if (!submitted.ok())
                return send_failure(res, submitted.failure());
            // 201 when the service reports a new job, 200 when it reports none was created; either
            // way the job's JSON is the body.
            send_json(res, submitted.value().created ? 201 : 200, std::move(submitted.value().job));
        },
        needs(users::Role::editor));
    routes.add(
        "GET", base + "/([^/]+)", kNoBody,
        [&jobs](const Request& req, Response& res) {
            answer(res, 200, jobs.entry(req.matches[1], percent_decoded(req.matches[2])));
        },
        needs(users::Role::viewer));
    routes.add(
        "GET", base + "/([^/]+)/result", kNoBody,
        [&jobs](const Request& req, Response& res) {
            answer(res, 200, jobs.result(req.matches[1], percent_decoded(req.matches[2])));
        },
        needs(users::Role::viewer));
    // The body limit admits a body, but the handler never reads it; only the path chooses the job.
    routes.add(
        "POST", base + "/([^/]+)/cancel", body_limit,
        [&jobs](const Request& req, Response& res) {
            answer(res, 200, jobs.cancel(req.matches[1], percent_decoded(req.matches[2])));
        },
        needs(users::Role::editor));
}

} // namespace talvek::http
