#include "http/engine_server.hpp"

#include "http/body_limits.hpp"
#include "http/json_response.hpp"
#include "http/request_policy.hpp"

#include <algorithm>
#include <sys/socket.h>

namespace talvek::http {
namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

// Enough workers for every keep-alive connection of a busy client to be served at once.
constexpr std::size_t kWorkerThreads = 64;

void add_cors_headers(const Request& req, Response& res) {
    const std::string origin = req.get_header_value("Origin");
    if (origin.empty() || !origin_allowed(origin))
        return;
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Vary", "Origin");
    res.set_header("Access-Control-Expose-Headers", "Content-Disposition, X-CP-Digest");
}

bool answer_preflight(const Request& req, Response& res) {
    if (req.method != "OPTIONS")
        return false;
    const std::string origin = req.get_header_value("Origin");
    if (origin.empty() || !origin_allowed(origin)) {
        send_error(res, 403, "origin not allowed");
        return true;
    }
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    res.set_header("Access-Control-Allow-Headers",
                   "Content-Type, X-Talvek-Token, X-Talvek-User-Id");
    res.set_header("Access-Control-Max-Age", "600");
    return true;
}

bool declared_length_too_large(const Request& req, std::size_t limit) {
    if (!req.has_header("Content-Length"))
        return false;
    const std::string text = req.get_header_value("Content-Length");
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return true; // unparseable or absurd lengths are refused like oversized ones
    return std::stoull(text) > limit;
}

} // namespace

EngineServer::EngineServer(store::Database& db, std::string token, BodyLimits limits)
    : db_(db), token_(std::move(token)), limits_(limits) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server_.set_keep_alive_max_count(100000);
    // Small JSON answers otherwise wait on the peer's delayed acknowledgement (~40 ms each).
    server_.set_tcp_nodelay(true);
    server_.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        listen_socket_ = sock;
    });
    server_.set_payload_max_length(std::max(limits_.graph_import, limits_.other));
    server_.set_default_headers(
        {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
    install_policy();
    install_routes();
}

EngineServer::~EngineServer() {
    if (listener_.joinable())
        listener_.detach();
}

void EngineServer::install_policy() {
    server_.set_pre_routing_handler([this](const Request& req, Response& res) {
        if (!host_allowed(req.get_header_value("Host"), port_)) {
            send_error(res, 403,
                       "Host header must name 127.0.0.1 or localhost with the engine's port");
            return HandlerResponse::Handled;
        }
        add_cors_headers(req, res);
        if (answer_preflight(req, res))
            return HandlerResponse::Handled;
        if (req.path.rfind("/v1/", 0) == 0 &&
            !token_matches(req.get_header_value("X-Talvek-Token"), token_)) {
            send_error(res, 401, "missing or wrong X-Talvek-Token");
            return HandlerResponse::Handled;
        }
        const std::size_t limit = body_limit_for(limits_, req.path);
        if (declared_length_too_large(req, limit)) {
            // The body stays unread; the connection cannot be reused after it.
            send_error(res, 413,
                       "request body exceeds the limit of " + std::to_string(limit) + " bytes");
            res.set_header("Connection", "close");
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    });
    server_.set_error_handler(
        httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
            if (!res.body.empty())
                return HandlerResponse::Unhandled;
            send_error(res, res.status, default_detail(res.status));
            return HandlerResponse::Handled;
        }));
    server_.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
        send_error(res, 500, default_detail(500));
    });
}

int EngineServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return 0;
    // The library listens with a backlog of 5; a burst of connections beyond it overflows into
    // SYN cookies and some clients lose their answer. Listening again only resizes the queue.
    if (listen_socket_ >= 0)
        ::listen(listen_socket_, SOMAXCONN);
    listener_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return server_.is_running() ? port_ : 0;
}

void EngineServer::stop(std::chrono::milliseconds limit) {
    gate_.close();
    server_.stop();
    gate_.drain(limit);
}

} // namespace talvek::http
