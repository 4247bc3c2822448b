// The /v1 endpoints: thin handlers that read the request, call a service and answer JSON.
#include "common/json_input.hpp"
#include "http/body_limits.hpp"
#include "http/engine_server.hpp"
#include "http/formal_routes.hpp"
#include "http/ingest_routes.hpp"
#include "http/json_response.hpp"
#include "http/phase2_routes.hpp"
#include "http/planner_contract_routes.hpp"
#include "http/signoff_routes.hpp"
#include "http/temporal_routes.hpp"
#include "service/project_service.hpp"
#include "service/run_service.hpp"
#include "temporal/jobs/worker_process.hpp"
#include "users/access.hpp"
#include "users/role.hpp"

namespace talvek::http {
namespace {

using net::Request;
using net::Response;
using users::Role;

// Only declared: a Body type without a specialization below fails at link time.
template <typename Body> Result<Body> parse_body(const std::string& text);

template <> Result<nlohmann::json> parse_body(const std::string& text) {
    return parse_untrusted_json(text);
}

// The handler gets the body parsed as `Body` (nlohmann::json for small documents). The raw text
// is released before the handler runs.
template <typename Body = nlohmann::json, typename Handler> auto with_body(Handler handler) {
    // A body that does not parse is answered as invalid, pointing at ["body"], and the handler
    // never runs.
    return [handler](Request& req, Response& res) {
        auto parsed = parse_body<Body>(req.body);
        if (!parsed) {
            return send_failure(
                res, service::invalid({{parsed.error().message, nlohmann::json::array({"body"})}}));
        }
        // The size is taken before the text is dropped, because the handler still receives it as
        // its last argument.
        const std::size_t body_size = req.body.size();
        // Swapping with an empty string frees the buffer itself, which clear() would keep.
        std::string().swap(req.body);
        handler(req, res, std::move(*parsed), body_size);
    };
}

// The least role a route needs; the head check reads it before any body byte.
int needs(users::Role role) {
    // The router stores the least role as an int, and the head check turns it back into a Role.
    return static_cast<int>(role);
}

// Sends the value as JSON with the given status on success. A failure goes through send_failure,
// and the status is not used.
void answer(Response& res, int status, service::Outcome<std::string>&& outcome) {
    if (outcome.ok())
        return send_json(res, status, std::move(outcome.value()));
    send_failure(res, outcome.failure());
}

} // namespace

void EngineServer::install_routes(const process::TemporalSettings& temporal) {
    // The handlers capture these by reference, so what they name must live as long as the route
    // table.
    store::Database& db = db_;
    service::RunGraphCache& run_graphs = run_graphs_;
    // The captured segment reaches handlers as matches[1], the project id.
    const std::string project = "/v1/projects/([^/]+)";

    // Reads allow zero body bytes.
    routes_.add(
        "GET", "/v1/projects", kNoBody,
        [&db](const Request&, Response& res) { answer(res, 200, service::list_projects(db)); },
        needs(Role::viewer));
    routes_.add("POST", "/v1/projects", limits_.other,
                with_body([&db](const Request&, Response& res, nlohmann::json body, std::size_t) {
                    answer(res, 201, service::create_project(db, body));
                }),
                needs(Role::editor));
    routes_.add(
        "GET", project, kNoBody,
        [&db](const Request& req, Response& res) {
            answer(res, 200, service::project_document(db, req.matches[1]));
        },
        needs(Role::viewer));
    // No with_body here: the raw text is moved into import_snapshot along with the user header,
    // and the answer is the import's record.
    routes_.add(
        "POST", project + "/snapshots", limits_.graph_import,
        // The text itself: most imports are written straight from it, with no parse tree.
        [&db](Request& req, Response& res) {
            auto imported = service::import_snapshot(db, req.matches[1], std::move(req.body),
                                                     req.header(users::kUserHeader));
            if (!imported.ok())
                return send_failure(res, imported.failure());
            send_json(res, 201, std::move(imported.value().record));
        },
        needs(Role::editor));
    // Starting a run needs only the viewer role.
    routes_.add("POST", project + "/runs", limits_.other,
                with_body([&db, &run_graphs](const Request& req, Response& res, nlohmann::json body,
                                             std::size_t) {
                    answer(res, 201, service::run_analysis(db, run_graphs, req.matches[1], body));
                }),
                needs(Role::viewer));
    // matches[2] is the run segment; with the media type it names the attachment in
    // Content-Disposition.
    routes_.add(
        "GET", project + "/runs/([^/]+)/artifact", kNoBody,
        [&db](const Request& req, Response& res) {
            auto artifact = service::run_artifact(db, req.matches[1], req.matches[2]);
            if (!artifact.ok())
                return send_failure(res, artifact.failure());
            auto& found = artifact.value();
            const std::string name = service::artifact_file_name(req.matches[2], found.media_type);
            res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
            res.status = 200;
            res.set_body(std::move(found.content), found.media_type);
        },
        needs(Role::viewer));
    // The remaining route groups share the database, and most take the gate and the limit for
    // other bodies.
    install_formal_routes(routes_, db_, limits_.other);
    install_ingest_routes(routes_, gate_, db_);
    install_signoff_routes(routes_, gate_, db_, limits_.other);
    install_planner_contract_routes(routes_, gate_, db_, limits_.other);
    install_phase2_routes(routes_, limits_.other);
    // Without its own path the engine cannot start workers; jobs then fail, each with its
    // reason, and everything else still serves.
    auto binary = temporal::own_binary_path();
    // When the own path cannot be found, an empty path is passed on. The job service must exist
    // before its routes are installed, since they bind to it.
    temporal_jobs_ = std::make_unique<temporal::TemporalJobService>(
        db_, snapshots_, temporal, binary ? *binary : std::string());
    install_temporal_routes(routes_, *temporal_jobs_, limits_.other);
}

} // namespace talvek::http
