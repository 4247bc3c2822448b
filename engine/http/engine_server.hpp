// The engine's HTTP server on 127.0.0.1: Host, origin and token checked from the head before
// any body byte is read, one table of routes, one JSON error handler, and a shutdown that lets
// requests in flight finish.
#pragma once

#include "http/body_limits.hpp"
#include "http/request_gate.hpp"
#include "net/http_server.hpp"
#include "net/router.hpp"
#include "process/engine_settings.hpp"
#include "service/snapshot_cache.hpp"
#include "store/database.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace talvek::temporal {
class TemporalJobService;
}

namespace talvek::http {

class EngineServer {
  public:
    // Jobs a previous run left in the store are recovered here, before any request.
    EngineServer(store::Database& db, std::string token, BodyLimits limits = {},
                 const process::TemporalSettings& temporal = {});
    ~EngineServer(); // stop() with no grace period

    // Binds an ephemeral loopback port and starts serving. Returns the port, or 0 on failure.
    int start();

    // Stops accepting, waits up to `limit` for requests in flight, joins the server's threads,
    // ends the temporal workers and leaves the store to the caller.
    void stop(std::chrono::milliseconds limit);

  private:
    void install_routes(const process::TemporalSettings& temporal);
    net::HeadVerdict check_head(const net::Request& head) const;
    void handle(net::Request& request, net::Response& response) const;

    store::Database& db_;
    const std::string token_;
    const BodyLimits limits_;
    std::atomic<int> port_{0};
    mutable RequestGate gate_; // admits requests; closed at shutdown
    // Indexes of recently run snapshots: the studio runs a gap scan right after each import,
    // and impact runs follow on the same snapshot.
    service::RunGraphCache run_graphs_{2};
    // Whole graphs of current snapshots that job listings check freshness against (node digests
    // need every member).
    service::SnapshotCache snapshots_{2};
    std::unique_ptr<temporal::TemporalJobService> temporal_jobs_;
    net::Router routes_;
    std::unique_ptr<net::HttpServer> server_;
};

} // namespace talvek::http
