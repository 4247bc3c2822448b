// Thin adapters: read the JSON body, call the pure service function, answer JSON.
#include "http/formal_routes.hpp"

#include "common/json_input.hpp"
#include "formal/envelope_request.hpp"
#include "formal/envelope_synthesis.hpp"
#include "http/body_limits.hpp"
#include "http/json_response.hpp"
#include "integrations/autoware_config.hpp"
#include "integrations/autoware_rules.hpp"
#include "service/project_presence.hpp"
#include "store/project_store.hpp"

#include <memory>

namespace talvek::http {
namespace {

using net::Request;
using net::Response;
using service::Outcome;

// A failed outcome is sent with its own status and detail. A success is always sent as 200,
// serialized compactly (indent -1) with non-ASCII text kept as it is, and with invalid UTF-8
// replaced rather than raising an exception.
void answer(Response& res, Outcome<nlohmann::json>&& outcome) {
    if (!outcome.ok())
        return send_failure(res, outcome.failure());
    send_json(res, 200,
              outcome.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The handler gets the parsed body; text that is not JSON is a 422 located at "body".
template <typename Handler> auto json_route(Handler handler) {
    // The body is parsed before the handler runs, so each handler receives both the request (for
    // path captures) and a ready JSON value. The handler returns an Outcome, and answer turns it
    // into the response.
    return [handler](Request& req, Response& res) {
        auto parsed = parse_untrusted_json(req.body);
        if (!parsed)
            return send_failure(
                res, service::invalid({{parsed.error().message, nlohmann::json::array({"body"})}}));
        answer(res, handler(req, *parsed));
    };
}

// There are two kinds of refusal. Shape issues found by the request parser are passed on
// unchanged. An error from the synthesis itself is located at ["body", "kinematics"], because the
// request was well formed but its kinematics could not be used.
Outcome<nlohmann::json> synthesize(const nlohmann::json& body) {
    const formal::ParsedEnvelopeRequest parsed = formal::parse_envelope_request(body);
    if (!parsed.request)
        return service::invalid(parsed.issues);
    auto result = formal::synthesize_envelope(*parsed.request);
    if (!result)
        return service::invalid(
            {{result.error().message, nlohmann::json::array({"body", "kinematics"})}});
    return formal::envelope_json(*result);
}

// Parse issues are refused here. Otherwise evaluate_parameters' Outcome is returned as it is,
// failures included.
Outcome<nlohmann::json> evaluate_planner(const nlohmann::json& body) {
    auto parsed = integrations::parse_evaluation_request(body);
    if (!parsed.request)
        return service::invalid(parsed.issues);
    return integrations::evaluate_parameters(*parsed.request);
}

// The request takes no input, so a bundled file that cannot be read is the engine's fault. That is
// why it is answered with 500 and not with a validation error.
Outcome<nlohmann::json> planner_config() {
    auto config = integrations::autoware_config(integrations::bundled_parameter_file());
    if (!config)
        return service::failure(500, "the bundled planner parameter file could not be read");
    return std::move(*config);
}

} // namespace

// No solver context is made at start: one holds 16 MiB resident for the engine's life, which a
// 50k-node import needs more (peak 88 -> 70 MiB); the first synthesis makes it instead (20 ms).
void install_formal_routes(net::Router& routes, store::Database& db, std::size_t body_limit) {
    routes.add(
        "POST", "/v1/formal/synthesize-envelope", body_limit,
        json_route([](const Request&, const nlohmann::json& body) { return synthesize(body); }));
    // The project id is captured as matches[1] and checked before synthesis runs; an unknown
    // project gets the missing-project failure. db is captured by reference, so the store must
    // outlive the router.
    routes.add("POST", "/v1/projects/([^/]+)/formal/synthesize-envelope", body_limit,
               json_route([&db](const Request& req,
                                const nlohmann::json& body) -> Outcome<nlohmann::json> {
                   if (auto missing = service::missing_project(db, req.matches[1]))
                       return *missing;
                   return synthesize(body);
               }));
    // GET takes no body, so kNoBody is used. The answer is the same bundled configuration on every
    // call.
    routes.add("GET", "/v1/integrations/autoware/config", kNoBody,
               [](const Request&, Response& res) { answer(res, planner_config()); });
    routes.add("POST", "/v1/integrations/autoware/evaluate", body_limit,
               json_route([](const Request&, const nlohmann::json& body) {
                   return evaluate_planner(body);
               }));
}

} // namespace talvek::http
