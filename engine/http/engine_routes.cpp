// The /v1 endpoints: thin handlers that read the request, call a service and answer JSON.
#include "common/json_document.hpp"
#include "common/json_input.hpp"
#include "http/body_limits.hpp"
#include "http/engine_server.hpp"
#include "http/json_response.hpp"
#include "service/project_service.hpp"
#include "service/run_service.hpp"
#include "service/snapshot_records.hpp"
#include "users/access.hpp"

#include <cstdlib>
#include <memory>
#include <thread>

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

using users::Role;

// The least role a route needs, checked before the body is read, and the body limits.
struct Access {
    store::Database& db;
    Role needed;
    const BodyLimits* limits = nullptr;
};

bool refused_user(const Access& access, const Request& req, Response& res) {
    auto actor =
        users::authorize(access.db, req.get_header_value(users::kUserHeader), access.needed);
    if (actor.ok())
        return false;
    send_failure(res, actor.failure());
    return true;
}

// Every handler runs inside a gate pass and never lets an exception reach the server.
template <typename Handler> auto guarded(RequestGate& gate, Access access, Handler handler) {
    return [&gate, access, handler](const Request& req, Response& res) {
        RequestGate::Pass pass(gate);
        if (!pass.admitted())
            return send_error(res, 503, default_detail(503));
        try {
            if (refused_user(access, req, res))
                return;
            handler(req, res);
        } catch (...) {
            send_error(res, 500, default_detail(500));
        }
    };
}

template <typename Body> Result<Body> parse_body(std::string_view text);

template <> Result<nlohmann::json> parse_body(std::string_view text) {
    return parse_untrusted_json(text);
}

template <> Result<JsonDocument> parse_body(std::string_view text) {
    return JsonDocument::parse(text);
}

// The handler gets the body parsed as `Body`: nlohmann::json, or a JsonDocument where a large
// body is only read.
template <typename Body = nlohmann::json, typename Handler>
auto guarded_body(RequestGate& gate, Access access, Handler handler) {
    return
        [&gate, access, handler](const Request& req, Response& res, const ContentReader& reader) {
            RequestGate::Pass pass(gate);
            if (!pass.admitted())
                return send_error(res, 503, default_detail(503));
            try {
                if (refused_user(access, req, res)) {
                    res.set_header("Connection", "close"); // the unread body must not be taken
                    return;                                // for a next request
                }
                auto body = read_limited_body(reader, body_limit_for(*access.limits, req.path),
                                              declared_length(req));
                if (!body) {
                    const bool too_large = body.code() == ErrorCode::too_large;
                    if (too_large)
                        res.set_header("Connection", "close");
                    return send_error(res, too_large ? 413 : 400, body.error().message);
                }
                auto parsed = parse_body<Body>(*body);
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

// The studio runs a gap scan right after an import: the snapshot is read into the run cache
// beside the answer, so that run finds it parsed. The task holds a gate pass, so shutdown
// waits for it as for a request.
void prepare_runs_on(RequestGate& gate, store::Database& db, std::string project_id,
                     std::string snapshot_id) {
    auto pass = std::make_shared<RequestGate::Pass>(gate);
    if (!pass->admitted())
        return;
    std::thread([pass, &db, project_id = std::move(project_id),
                 snapshot_id = std::move(snapshot_id)] {
        try {
            service::snapshot_record(db, project_id, snapshot_id);
        } catch (...) {
            // a run reads the snapshot itself then
        }
    }).detach();
}

void answer(Response& res, int status, service::Outcome<std::string>&& outcome) {
    if (outcome.ok())
        return send_json(res, status, std::move(outcome.value()));
    send_failure(res, outcome.failure());
}

} // namespace

void EngineServer::install_routes() {
    store::Database& db = db_;
    const BodyLimits& limits = limits_;
    const std::string project = "/v1/projects/([^/]+)";

    server_.Get("/v1/projects",
                guarded(gate_, {db, Role::viewer}, [&db](const Request&, Response& res) {
                    answer(res, 200, service::list_projects(db));
                }));
    server_.Post("/v1/projects",
                 guarded_body(gate_, {db, Role::editor, &limits},
                              [&db](const Request&, Response& res, nlohmann::json body) {
                                  answer(res, 201, service::create_project(db, body));
                              }));
    server_.Get(project,
                guarded(gate_, {db, Role::viewer}, [&db](const Request& req, Response& res) {
                    answer(res, 200, service::project_document(db, req.matches[1]));
                }));
    RequestGate& gate = gate_;
    server_.Post(project + "/snapshots",
                 guarded_body<JsonDocument>(
                     gate_, {db, Role::editor, &limits},
                     [&db, &gate](const Request& req, Response& res, JsonDocument body) {
                         auto imported = service::import_snapshot(db, req.matches[1], body.root(),
                                                                  declared_length(req));
                         if (!imported.ok())
                             return send_failure(res, imported.failure());
                         prepare_runs_on(gate, db, req.matches[1], imported.value().snapshot_id);
                         send_json(res, 201, std::move(imported.value().record));
                     }));
    server_.Post(project + "/runs",
                 guarded_body(gate_, {db, Role::viewer, &limits},
                              [&db](const Request& req, Response& res, nlohmann::json body) {
                                  answer(res, 201, service::run_analysis(db, req.matches[1], body));
                              }));
    server_.Get(project + "/runs/([^/]+)/artifact",
                guarded(gate_, {db, Role::viewer}, [&db](const Request& req, Response& res) {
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
