#include "net/http_server.hpp"

#include "net/server_state.hpp"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <malloc.h>
#include <sys/socket.h>

namespace talvek::net {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

void accept_next(ServerState& state);

// Out of descriptors or a connection reset while queued: the listener must keep going, but
// not spin while the cause lasts.
void accept_later(ServerState& state) {
    auto timer = std::make_shared<asio::steady_timer>(state.acceptor.get_executor(),
                                                      std::chrono::milliseconds(20));
    timer->async_wait([&state, timer](const boost::system::error_code&) {
        if (state.acceptor.is_open())
            accept_next(state);
    });
}

void accept_next(ServerState& state) {
    state.acceptor.async_accept(
        asio::make_strand(state.io), [&state](boost::system::error_code ec, tcp::socket socket) {
            if (!state.acceptor.is_open() || ec == asio::error::operation_aborted)
                return;
            if (ec)
                return accept_later(state);
            boost::system::error_code ignored;
            // Small answers would otherwise wait on the peer's delayed acknowledgement.
            socket.set_option(tcp::no_delay(true), ignored);
            serve_connection(std::move(socket), state);
            accept_next(state);
        });
}

bool open_listener(tcp::acceptor& acceptor, int port, std::string& error) {
    boost::system::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"),
                                 static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    // A burst of connections beyond a short queue overflows into SYN cookies and loses answers.
    if (!ec)
        acceptor.listen(SOMAXCONN, ec);
    if (ec) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return false;
    }
    return true;
}

} // namespace

void trim_memory_soon(ServerState& state) {
    asio::post(state.trim_timer.get_executor(), [&state] {
        // Re-arming cancels the wait before it: one trim after a burst, not one per request.
        state.trim_timer.expires_after(std::chrono::milliseconds(500));
        state.trim_timer.async_wait([&state](boost::system::error_code ec) {
            if (ec)
                return;
            // A trim holds the allocator's lock for as long as it walks the heap; wait until
            // no request would stall behind it.
            if (state.in_flight.load() > 0)
                return trim_memory_soon(state);
            asio::post(state.workers, [] { malloc_trim(0); });
        });
    });
}

HttpServer::HttpServer(ServerLimits limits, ServerHandlers handlers)
    : state_(std::make_unique<ServerState>(limits, std::move(handlers))) {}

HttpServer::~HttpServer() {
    stop(std::chrono::milliseconds(0));
}

int HttpServer::start(int port, std::string& error) {
    const int bound = bind(port, error);
    if (bound > 0)
        serve();
    return bound;
}

int HttpServer::bind(int port, std::string& error) {
    if (state_->acceptor.is_open() || state_->stopped) {
        error = "the server was started before";
        return 0;
    }
    if (!open_listener(state_->acceptor, port, error))
        return 0;
    return state_->acceptor.local_endpoint().port();
}

void HttpServer::serve() {
    if (!state_->acceptor.is_open() || !state_->io_threads.empty() || state_->stopped)
        return;
    accept_next(*state_);
    for (std::size_t i = 0; i < std::max<std::size_t>(1, state_->limits.io_threads); ++i)
        state_->io_threads.emplace_back([this] { state_->io.run(); });
}

void HttpServer::stop(std::chrono::milliseconds drain) {
    ServerState& state = *state_;
    if (state.stopped)
        return;
    state.stopped = true;
    state.stopping.store(true);
    asio::post(state.acceptor.get_executor(), [&state] {
        boost::system::error_code ignored;
        state.acceptor.close(ignored);
    });
    const auto deadline = std::chrono::steady_clock::now() + drain;
    while (state.in_flight.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Handlers still running finish their call; queued ones and their sockets are dropped.
    state.workers.stop();
    state.workers.join();
    state.io.stop();
    for (std::thread& thread : state.io_threads)
        thread.join();
    state.io_threads.clear();
}

} // namespace talvek::net
