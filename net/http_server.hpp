// A loopback HTTP/1.1 server built for hostile local clients: sockets are served
// asynchronously on a few I/O threads, handlers run on a bounded worker pool, the head has a
// size cap and a deadline, and every body is checked against its limit before and while it is
// read. Pipelined requests are answered in order.
#pragma once

#include "net/http_message.hpp"
#include "net/server_limits.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace talvek::net {

// What the server does with a request whose head has arrived and whose body is still unread.
struct HeadVerdict {
    std::optional<Response> answer; // answer at once: the body is never read
    std::uint64_t body_limit = 0;   // otherwise the most body bytes the request may carry
    bool spool = false;             // write the body to a temporary file, not to memory

    static HeadVerdict read_body(std::uint64_t limit) { return {std::nullopt, limit}; }
    static HeadVerdict spool_body(std::uint64_t limit) { return {std::nullopt, limit, true}; }
    static HeadVerdict refuse(Response answer) { return {std::move(answer), 0}; }
};

struct ServerState;

struct ServerHandlers {
    // On an I/O thread, body unread: authentication and the route's body limit. Must be quick.
    std::function<HeadVerdict(const Request& head)> check_head;
    // On a worker thread, body read. An exception becomes a 500 from `framing_error`.
    std::function<void(Request& request, Response& response)> handle;
    // The answer for a status the server gives on its own: 400 (bad framing), 413 (body over
    // its limit), 431 (head too large), 500 (handler failed).
    std::function<Response(int status)> framing_error;
};

class HttpServer {
  public:
    HttpServer(ServerLimits limits, ServerHandlers handlers);
    ~HttpServer(); // stops without waiting for handlers beyond their current call
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on 127.0.0.1:`port` (0: any free port) with the system's largest backlog, and
    // serves. Returns the bound port, or 0 with the reason in `error`.
    int start(int port, std::string& error);

    // The same in two steps, for a caller that needs the port before the first request.
    int bind(int port, std::string& error);
    void serve();

    // Stops accepting, waits up to `drain` for handlers in flight and their answers, then
    // closes every connection and joins every thread. Safe to call more than once.
    void stop(std::chrono::milliseconds drain);

  private:
    std::unique_ptr<ServerState> state_;
};

} // namespace talvek::net
