// What the listener and its connections share; internal to the server.
#pragma once

#include "net/http_server.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <memory>
#include <thread>
#include <vector>

namespace talvek::net {

// One I/O thread with a context of its own: a connection's reads, head check and answer stay on
// the thread that accepted its socket, so no completion wakes another I/O thread.
struct IoLane {
    boost::asio::io_context io{1};
    // Keeps the thread running while no socket operation is pending: a connection whose
    // request is on a worker waits for nothing until its answer is posted back.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_running{
        io.get_executor()};
};

struct ServerState {
    // First member, so it is destroyed last: connections still queued on the lanes close their
    // sockets while everything else they might touch is gone already.
    std::vector<std::unique_ptr<IoLane>> lanes;
    ServerLimits limits;
    ServerHandlers handlers;
    boost::asio::ip::tcp::acceptor
        acceptor;              // on the first lane: accepting and closing never overlap
    std::size_t next_lane = 0; // the lane of the next accepted socket
    boost::asio::thread_pool workers;
    std::vector<std::thread> io_threads;
    // Fires a moment after the last large request, once the memory it and its aftermath
    // freed is back on the heap, to hand that memory to the system.
    boost::asio::steady_timer trim_timer;
    std::atomic<int> in_flight{0}; // requests handed to a worker and not yet answered
    std::atomic<bool> stopping{false};
    bool stopped = false;

    ServerState(ServerLimits limits_in, ServerHandlers handlers_in)
        : lanes(make_lanes(limits_in.io_threads)), limits(limits_in),
          handlers(std::move(handlers_in)), acceptor(lanes.front()->io),
          workers(limits_in.worker_threads), trim_timer(lanes.front()->io) {}

    static std::vector<std::unique_ptr<IoLane>> make_lanes(std::size_t count) {
        std::vector<std::unique_ptr<IoLane>> made;
        for (std::size_t i = 0; i < std::max<std::size_t>(1, count); ++i)
            made.push_back(std::make_unique<IoLane>());
        return made;
    }
};

// Arranges for freed heap to go back to the system once large requests have settled.
void trim_memory_soon(ServerState& state);

// Serves one accepted socket until it closes.
void serve_connection(boost::asio::ip::tcp::socket socket, ServerState& state);

} // namespace talvek::net
