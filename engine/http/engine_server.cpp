#include "http/engine_server.hpp"

#include "http/body_limits.hpp"
#include "http/json_response.hpp"
#include "http/request_policy.hpp"
#include "temporal/jobs/temporal_job_service.hpp"
#include "users/access.hpp"

#include <cstdio>

namespace talvek::http {
namespace {

// Handlers only: sockets are served on the server's own I/O threads, so a slow or idle
// client never holds one of these. Enough for concurrent imports beside quick reads.
constexpr std::size_t kWorkerThreads = 16;

net::ServerLimits engine_limits() {
    net::ServerLimits limits;
    limits.io_threads = 2;
    limits.worker_threads = kWorkerThreads;
    // An import's answer, its record, takes the next import's body, whose 18 MB (50k nodes)
    // are then neither faulted in nor cleared afresh; kept up to bodies of some 70 MB.
    limits.spare_buffer_bytes = 128u << 20;
    return limits;
}

void add_common_headers(const net::Request& req, net::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    const std::string_view origin = req.header("Origin");
    if (origin.empty() || !origin_allowed(origin))
        return;
    res.set_header("Access-Control-Allow-Origin", std::string(origin));
    res.set_header("Vary", "Origin");
    res.set_header("Access-Control-Expose-Headers", "Content-Disposition, X-CP-Digest");
}

net::Response preflight_answer(const net::Request& req) {
    net::Response res;
    add_common_headers(req, res);
    const std::string_view origin = req.header("Origin");
    if (origin.empty() || !origin_allowed(origin)) {
        send_error(res, 403, "origin not allowed");
        return res;
    }
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    res.set_header("Access-Control-Allow-Headers",
                   "Content-Type, X-Talvek-Token, X-Talvek-User-Id");
    res.set_header("Access-Control-Max-Age", "600");
    return res;
}

net::Response refusal(const net::Request& req, int status, const std::string& detail) {
    net::Response res;
    add_common_headers(req, res);
    send_error(res, status, detail);
    return res;
}

net::Response refusal(const net::Request& req, const service::Failure& failure) {
    net::Response res;
    add_common_headers(req, res);
    send_failure(res, failure);
    return res;
}

users::Role needed_role(const net::Router::Route& route) {
    return static_cast<users::Role>(route.access);
}

net::Response framing_error(int status) {
    net::Response res;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    send_error(res, status, default_detail(status));
    return res;
}

} // namespace

EngineServer::EngineServer(store::Database& db, std::string token, BodyLimits limits,
                           const process::TemporalSettings& temporal)
    : db_(db), token_(std::move(token)), limits_(limits) {
    install_routes(temporal);
    server_ = std::make_unique<net::HttpServer>(
        engine_limits(),
        net::ServerHandlers{[this](const net::Request& head) { return check_head(head); },
                            [this](net::Request& req, net::Response& res) { handle(req, res); },
                            framing_error});
}

EngineServer::~EngineServer() {
    stop(std::chrono::milliseconds(0));
}

// Everything that decides whether a request may be served is in its head, so a refused
// request never gets a body byte read.
net::HeadVerdict EngineServer::check_head(const net::Request& head) const {
    if (!host_allowed(head.header("Host"), port_.load()))
        return net::HeadVerdict::refuse(refusal(
            head, 403, "Host header must name 127.0.0.1 or localhost with the engine's port"));
    if (head.method == "OPTIONS")
        return net::HeadVerdict::refuse(preflight_answer(head));
    // The phase-2 run keeps the "/api" prefix its client uses; it needs the token all the same.
    const bool api = head.path.rfind("/v1/", 0) == 0 || head.path.rfind("/api/v1/", 0) == 0;
    if (api && !token_matches(head.header("X-Talvek-Token"), token_))
        return net::HeadVerdict::refuse(refusal(head, 401, "missing or wrong X-Talvek-Token"));
    const net::Router::Route* route = routes_.find(head.method, head.path);
    if (route == nullptr)
        return net::HeadVerdict::read_body(kNoBody);
    // An indexed lookup on a reader connection: quick enough for the I/O thread.
    auto actor = users::authorize(db_, head.header(users::kUserHeader), needed_role(*route));
    if (!actor.ok())
        return net::HeadVerdict::refuse(refusal(head, actor.failure()));
    return route->spool ? net::HeadVerdict::spool_body(route->body_limit)
                        : net::HeadVerdict::read_body(route->body_limit);
}

void EngineServer::handle(net::Request& req, net::Response& res) const {
    add_common_headers(req, res);
    const net::Router::Route* route = routes_.find(req.method, req.path, &req.matches);
    if (route == nullptr)
        return send_error(res, 404, default_detail(404));
    RequestGate::Pass pass(gate_);
    if (!pass.admitted())
        return send_error(res, 503, default_detail(503));
    try {
        route->handler(req, res);
    } catch (...) {
        send_error(res, 500, default_detail(500));
    }
    // A spooled body the handler did not take over is removed with the request.
    if (!req.body_file.empty())
        std::remove(req.body_file.c_str());
}

int EngineServer::start() {
    std::string error;
    const int port = server_->bind(0, error);
    if (port <= 0)
        return 0;
    port_.store(port); // the Host check needs it before the first request
    server_->serve();
    return port;
}

void EngineServer::stop(std::chrono::milliseconds limit) {
    gate_.close();
    const auto started = std::chrono::steady_clock::now();
    gate_.drain(limit);
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    server_->stop(std::max(std::chrono::milliseconds(0), limit - spent));
    if (temporal_jobs_)
        temporal_jobs_->stop();
}

} // namespace talvek::http
