// The engine's HTTP server on 127.0.0.1: policy checks before routing, one JSON error handler,
// and a shutdown that lets requests in flight finish.
#pragma once

#include "http/body_limits.hpp"
#include "http/request_gate.hpp"
#include "store/database.hpp"

#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

namespace talvek::http {

class EngineServer {
  public:
    EngineServer(store::Database& db, std::string token, BodyLimits limits = {});
    ~EngineServer();

    // Binds an ephemeral loopback port and starts serving on a thread. Returns the port once
    // the server accepts connections, or 0 on failure.
    int start();

    // Stops accepting, waits up to `limit` for requests in flight, and leaves the store to the
    // caller. Idle keep-alive connections are not waited for.
    void stop(std::chrono::milliseconds limit);

  private:
    void install_policy();
    void install_routes();

    store::Database& db_;
    const std::string token_;
    const BodyLimits limits_;
    int port_ = 0;
    int listen_socket_ = -1; // recorded when the server creates it, to widen its backlog
    RequestGate gate_;
    httplib::Server server_;
    std::thread listener_;
};

} // namespace talvek::http
