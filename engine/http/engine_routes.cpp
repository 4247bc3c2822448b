// The /v1 endpoints: thin handlers that read the request, call a service and answer JSON.
#include "body_limits.hpp"
#include "engine_server.hpp"
#include "json_input.hpp"
#include "json_response.hpp"
#include "project_service.hpp"
#include "run_service.hpp"

#include <cstdlib>

namespace talvek::http {
namespace {

using httplib::ContentReader;
using httplib::Request;
using httplib::Response;

// Pre-routing has refused lengths that are not plain decimals or exceed the limit.
std::size_t declared_length(const Request& req) {
    const std::string text = req.get_header_value("Content-Length");
    return text.empty() ? 0 : static_cast<std::size_t>(std::strtoull(text.c_str(), nullptr, 10));
}

// Every handler runs inside a gate pass and never lets an exception reach the server.
template <typename Handler> auto guarded(RequestGate& gate, Handler handler) {
    return [&gate, handler](const Request& req, Response& res) {
        RequestGate::Pass pass(gate);
        if (!pass.admitted())
            return send_error(res, 503, default_detail(503));
        try {
            handler(req, res);
        } catch (...) {
            send_error(res, 500, default_detail(500));
        }
    };
}

template <typename Handler> auto guarded_body(RequestGate& gate, Handler handler) {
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
            if (!parsed) {
                return send_failure(res, service::invalid({{parsed.error().message,
                                                            nlohmann::json::array({"body"})}}));
            }
            body->clear();
            body->shrink_to_fit();
            handler(req, res, std::move(*parsed));
        } catch (...) {
            send_error(res, 500, default_detail(500));
        }
    };
}

void answer(Response& res, int status, service::Outcome<std::string>&& outcome) {
    if (outcome.ok())
        return send_json(res, status, std::move(outcome.value()));
    send_failure(res, outcome.failure());
}

} // namespace

void EngineServer::install_routes() {
    store::Database& db = db_;
    const std::string project = "/v1/projects/([^/]+)";

    server_.Get("/v1/projects", guarded(gate_, [&db](const Request&, Response& res) {
                    answer(res, 200, service::list_projects(db));
                }));
    server_.Post("/v1/projects",
                 guarded_body(gate_, [&db](const Request&, Response& res, nlohmann::json body) {
                     answer(res, 201, service::create_project(db, body));
                 }));
    server_.Get(project, guarded(gate_, [&db](const Request& req, Response& res) {
                    answer(res, 200, service::project_document(db, req.matches[1]));
                }));
    server_.Post(project + "/snapshots",
                 guarded_body(gate_, [&db](const Request& req, Response& res, nlohmann::json body) {
                     answer(res, 201,
                            service::import_snapshot(db, req.matches[1], std::move(body),
                                                     declared_length(req)));
                 }));
    server_.Post(project + "/runs",
                 guarded_body(gate_, [&db](const Request& req, Response& res, nlohmann::json body) {
                     answer(res, 201, service::run_analysis(db, req.matches[1], body));
                 }));
    server_.Get(project + "/runs/([^/]+)/artifact",
                guarded(gate_, [&db](const Request& req, Response& res) {
                    auto artifact = service::run_artifact(db, req.matches[1], req.matches[2]);
                    if (!artifact.ok())
                        return send_failure(res, artifact.failure());
                    auto& found = artifact.value();
                    const std::string name =
                        service::artifact_file_name(req.matches[2], found.media_type);
                    res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
                    res.status = 200;
                    res.set_content(found.content, found.media_type);
                }));
}

} // namespace talvek::http
