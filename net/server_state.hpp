// What the listener and its connections share; internal to the server.
#pragma once

#include "net/http_server.hpp"
#include "net/spare_buffer.hpp"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <thread>
#include <vector>

namespace talvek::net {

struct ServerState {
    // First member, so it is destroyed last: connections still queued on it close their
    // sockets while everything else they might touch is gone already.
    boost::asio::io_context io;
    // Keeps the I/O threads running while no socket operation is pending: a connection whose
    // request is on a worker waits for nothing until its answer is posted back.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_running;
    ServerLimits limits;
    ServerHandlers handlers;
    boost::asio::ip::tcp::acceptor acceptor; // on a strand: accepting and closing never overlap
    boost::asio::thread_pool workers;
    std::vector<std::thread> io_threads;
    // Fires a moment after the last large request, once the memory it and its aftermath
    // freed is back on the heap, to hand that memory to the system.
    boost::asio::steady_timer trim_timer;
    SpareBuffer spare;             // a large answer's buffer, for the next large body
    std::atomic<int> in_flight{0}; // requests handed to a worker and not yet answered
    std::atomic<bool> stopping{false};
    bool stopped = false;

    ServerState(ServerLimits limits_in, ServerHandlers handlers_in)
        : io(static_cast<int>(limits_in.io_threads)), keep_running(io.get_executor()),
          limits(limits_in), handlers(std::move(handlers_in)),
          acceptor(boost::asio::make_strand(io)), workers(limits_in.worker_threads),
          trim_timer(boost::asio::make_strand(io)), spare(limits_in.spare_buffer_bytes) {}
};

// Arranges for freed heap to go back to the system once large requests have settled.
void trim_memory_soon(ServerState& state);

// Serves one accepted socket until it closes.
void serve_connection(boost::asio::ip::tcp::socket socket, ServerState& state);

} // namespace talvek::net
