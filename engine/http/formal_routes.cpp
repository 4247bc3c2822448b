// Thin adapters: read the JSON body, call the pure service function, answer JSON.
#include "formal_routes.hpp"

#include "autoware_config.hpp"
#include "autoware_rules.hpp"
#include "body_limits.hpp"
#include "envelope_request.hpp"
#include "envelope_synthesis.hpp"
#include "json_input.hpp"
#include "json_response.hpp"
#include "project_store.hpp"
#include "z3_context_pool.hpp"

#include <cstdlib>
#include <memory>
#include <thread>

namespace talvek::http {
namespace {

using httplib::ContentReader;
using httplib::Request;
using httplib::Response;
using service::Outcome;

std::size_t declared_length(const Request& req) {
    const std::string text = req.get_header_value("Content-Length");
    return text.empty() ? 0 : static_cast<std::size_t>(std::strtoull(text.c_str(), nullptr, 10));
}

void answer(Response& res, Outcome<nlohmann::json>&& outcome) {
    if (!outcome.ok())
        return send_failure(res, outcome.failure());
    send_json(res, 200,
              outcome.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Runs inside a gate pass; no exception reaches the server.
template <typename Handler> auto guarded(RequestGate& gate, Handler handler) {
    return [&gate, handler](const Request& req, Response& res) {
        RequestGate::Pass pass(gate);
        if (!pass.admitted())
            return send_error(res, 503, default_detail(503));
        try {
            answer(res, handler(req));
        } catch (...) {
            send_error(res, 500, default_detail(500));
        }
    };
}

template <typename Handler> auto guarded_json(RequestGate& gate, Handler handler) {
    return [&gate, handler](const Request& req, Response& res, const ContentReader& reader) {
        RequestGate::Pass pass(gate);
        if (!pass.admitted())
            return send_error(res, 503, default_detail(503));
        try {
            auto body = read_limited_body(reader, body_limit_for(req.path), declared_length(req));
            if (!body) {
                const bool too_large = body.error().code == "too_large";
                if (too_large)
                    res.set_header("Connection", "close");
                return send_error(res, too_large ? 413 : 400, body.error().message);
            }
            auto parsed = parse_untrusted_json(*body);
            if (!parsed)
                return send_failure(res, service::invalid({{parsed.error().message,
                                                            nlohmann::json::array({"body"})}}));
            answer(res, handler(req, *parsed));
        } catch (...) {
            send_error(res, 500, default_detail(500));
        }
    };
}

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

std::optional<service::Failure> missing_project(store::Database& db, const std::string& id) {
    auto found = db.read<bool>([&](store::Connection& c) -> Result<bool> {
        auto project = store::find_project(c, id);
        if (!project)
            return project.error();
        return project->has_value();
    });
    if (!found)
        return service::internal(found.error());
    if (!*found)
        return service::failure(404, "project '" + id + "' does not exist");
    return std::nullopt;
}

Outcome<nlohmann::json> evaluate_planner(const nlohmann::json& body) {
    auto parsed = integrations::parse_evaluation_request(body);
    if (!parsed.request)
        return service::invalid(parsed.issues);
    return integrations::evaluate_parameters(*parsed.request);
}

Outcome<nlohmann::json> planner_config() {
    auto config = integrations::autoware_config(integrations::bundled_parameter_file());
    if (!config)
        return service::failure(500, "the bundled planner parameter file could not be read");
    return std::move(*config);
}

} // namespace

void install_formal_routes(httplib::Server& server, RequestGate& gate, store::Database& db) {
    // The solver context is made beside start-up under a gate pass, so shutdown waits for it.
    auto pass = std::make_shared<RequestGate::Pass>(gate);
    std::thread([pass] { formal::prepare_context(); }).detach();
    server.Post("/v1/formal/synthesize-envelope",
                guarded_json(gate, [](const Request&, const nlohmann::json& body) {
                    return synthesize(body);
                }));
    server.Post(
        "/v1/projects/([^/]+)/formal/synthesize-envelope",
        guarded_json(
            gate, [&db](const Request& req, const nlohmann::json& body) -> Outcome<nlohmann::json> {
                if (auto missing = missing_project(db, req.matches[1]))
                    return *missing;
                return synthesize(body);
            }));
    server.Get("/v1/integrations/autoware/config",
               guarded(gate, [](const Request&) { return planner_config(); }));
    server.Post("/v1/integrations/autoware/evaluate",
                guarded_json(gate, [](const Request&, const nlohmann::json& body) {
                    return evaluate_planner(body);
                }));
}

} // namespace talvek::http
