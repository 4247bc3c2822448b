// One client connection: idle wait, head under its deadline and caps, the head check, the
// body under its limit, the handler on a worker, the answer, then the next request.
#include "core/fresh_memory.hpp"
#include "net/server_state.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace talvek::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// A refused body is drained for a moment after the answer, so that closing the socket with
// unread bytes does not reset the connection before the client has read the answer.
constexpr std::size_t kLingerBytes = 1u << 20;
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr const char* kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Parse errors are ours to answer; anything else (reset, timeout, closed) ends the connection.
bool is_parse_error(error_code ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category();
}

bool declares_body(const http::request_parser<http::string_body>& parser) {
    return parser.chunked() || (parser.content_length() && *parser.content_length() > 0);
}

Request head_of(const http::request<http::string_body>& message) {
    Request request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    const std::size_t query = request.target.find('?');
    request.path = request.target.substr(0, query);
    if (query != std::string::npos)
        request.query = request.target.substr(query + 1);
    for (const auto& field : message)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    return request;
}

// A fresh, private file for a spooled body; empty on failure.
std::string make_spool_file(const std::string& folder) {
    std::error_code ec;
    std::string base = folder.empty() ? std::filesystem::temp_directory_path(ec).string() : folder;
    if (base.empty())
        base = "/tmp";
    std::string path = base + "/talvek-upload-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, ServerState& state)
        : stream_(std::move(socket)), buffer_(state.limits.max_head_bytes + 64 * 1024),
          state_(state) {}
    ~Connection() { drop_spool(); }

    void wait_for_request() {
        // Pipelined bytes are a request already under way.
        if (buffer_.size() > 0)
            return read_head();
        stream_.expires_after(state_.limits.idle_timeout);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    if (ec)
                                        return self->close();
                                    self->buffer_.commit(n);
                                    self->read_head();
                                });
    }

  private:
    void read_head() {
        parser_.emplace();
        parser_->header_limit(state_.limits.max_head_bytes);
        // Each route's limit is applied once the head is in. Not boost::none: this Beast
        // compares a declared length against an empty limit as over it.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream_.expires_after(state_.limits.head_deadline);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](error_code ec, std::size_t) { self->on_head(ec); });
    }

    void on_head(error_code ec) {
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return refuse_framing(431);
        // A length too large to represent is as over the limit as any other.
        if (ec == http::error::bad_content_length)
            return refuse_framing(413);
        if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
            (ec && !is_parse_error(ec)))
            return close();
        if (ec)
            return refuse_framing(400);
        const auto& message = parser_->get();
        if (static_cast<std::size_t>(std::distance(message.begin(), message.end())) >
            state_.limits.max_header_count)
            return refuse_framing(431);
        request_ = head_of(message);
        keep_alive_ = message.keep_alive();
        HeadVerdict verdict = state_.handlers.check_head(request_);
        if (verdict.answer) {
            // The body stays unread, so the connection cannot carry another request after it.
            verdict.answer->close = verdict.answer->close || declares_body(*parser_);
            return send(std::move(*verdict.answer), false);
        }
        const auto length = parser_->content_length();
        if (length && *length > verdict.body_limit)
            return refuse_framing(413);
        parser_->body_limit(verdict.body_limit); // chunked bodies are held to it while read
        const bool expects_continue =
            declares_body(*parser_) && beast::iequals(message[http::field::expect], "100-continue");
        if (verdict.spool && !start_spool(verdict.body_limit))
            return refuse_framing(500);
        if (expects_continue)
            return send_continue();
        read_body();
    }

    // The head is in and the body unread: the parser continues into a file.
    bool start_spool(std::uint64_t limit) {
        spool_path_ = make_spool_file(state_.limits.spool_folder);
        if (spool_path_.empty())
            return false;
        file_parser_.emplace(std::move(*parser_));
        parser_.reset();
        file_parser_->body_limit(limit);
        error_code ec;
        file_parser_->get().body().open(spool_path_.c_str(), beast::file_mode::write, ec);
        return !ec;
    }

    void drop_spool() {
        if (spool_path_.empty())
            return;
        std::remove(spool_path_.c_str());
        spool_path_.clear();
    }

    void send_continue() {
        stream_.expires_after(state_.limits.write_deadline);
        asio::async_write(stream_, asio::buffer(kContinue, std::strlen(kContinue)),
                          [self = shared_from_this()](error_code ec, std::size_t) {
                              if (ec)
                                  return self->close();
                              self->read_body();
                          });
    }

    void read_body() {
        stream_.expires_after(state_.limits.body_deadline);
        if (file_parser_)
            return http::async_read(
                stream_, buffer_, *file_parser_,
                [self = shared_from_this()](error_code ec, std::size_t) { self->on_spooled(ec); });
        const auto length = parser_->content_length();
        if (length && *length > 0 && !parser_->chunked())
            return read_sized_body(static_cast<std::size_t>(*length));
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](error_code ec, std::size_t) { self->on_body(ec); });
    }

    void on_body(error_code ec) {
        if (ec == http::error::body_limit)
            return refuse_framing(413);
        if (ec == http::error::partial_message || (ec && !is_parse_error(ec)))
            return close();
        if (ec)
            return refuse_framing(400);
        request_.body = std::move(parser_->get().body());
        body_complete();
    }

    void body_complete() {
        parser_.reset();
        body_bytes_ = request_.body.size();
        run_handler();
    }

    // A declared length is read straight into the body's own storage, as much per read as has
    // arrived: through the parser it came 4 KiB a read, each a trip through the reactor, and
    // was copied once more (50k-node import: some 4,700 reads per body before, under 50 now).
    void read_sized_body(std::size_t length) {
        std::string& body = request_.body;
        // Spare room past the end lets the engine's JSON parser read a large body in place
        // instead of copying it (its SIMD reads run up to 64 bytes past the text).
        if (length >= state_.limits.trim_after_bytes)
            body = state_.spare.take(length + 64);
        if (body.capacity() < length + 64) {
            body.reserve(length + 64);
            populate_for_writing(body.data(), length);
        }
        body.resize(length);
        // Bytes past the length stay in the buffer: they are the next request's.
        const std::size_t ready =
            asio::buffer_copy(asio::buffer(body.data(), length), buffer_.data());
        buffer_.consume(ready);
        const std::size_t missing = length - ready;
        asio::async_read(
            stream_, asio::buffer(body.data() + ready, missing),
            [missing](error_code ec, std::size_t done) -> std::size_t {
                return ec ? 0 : missing - done;
            },
            [self = shared_from_this()](error_code ec, std::size_t) { self->on_sized_body(ec); });
    }

    // Short of its length, the body ended with the connection or its deadline.
    void on_sized_body(error_code ec) {
        if (ec)
            return close();
        body_complete();
    }

    void on_spooled(error_code ec) {
        if (ec) {
            file_parser_.reset();
            drop_spool();
            if (ec == http::error::body_limit)
                return refuse_framing(413);
            if (ec == http::error::partial_message || !is_parse_error(ec))
                return close();
            return refuse_framing(400);
        }
        error_code ignored;
        file_parser_->get().body().file().close(ignored);
        file_parser_.reset();
        request_.body_file = std::move(spool_path_); // the handler's now
        spool_path_.clear();
        run_handler();
    }

    void run_handler() {
        state_.in_flight.fetch_add(1);
        handled_ = true;
        asio::post(state_.workers, [self = shared_from_this()] {
            Response response;
            try {
                self->state_.handlers.handle(self->request_, response);
            } catch (...) {
                response = self->state_.handlers.framing_error(500);
            }
            asio::post(self->stream_.get_executor(),
                       [self, response = std::move(response)]() mutable {
                           self->send(std::move(response), true);
                       });
        });
    }

    void refuse_framing(int status) {
        Response response = state_.handlers.framing_error(status);
        response.close = true;
        send(std::move(response), false);
    }

    void send(Response response, bool handled) {
        handled_ = handled;
        const bool close = response.close || !keep_alive_ || state_.stopping.load();
        answer_ = {};
        answer_.version(11);
        answer_.result(static_cast<unsigned>(response.status));
        for (auto& [name, value] : response.headers)
            answer_.insert(name, value);
        answer_.keep_alive(!close);
        answer_.body() = std::move(response.body);
        answer_.prepare_payload();
        stream_.expires_after(state_.limits.write_deadline);
        http::async_write(stream_, answer_,
                          [self = shared_from_this(), close](error_code ec, std::size_t) {
                              self->on_sent(ec, close);
                          });
    }

    void on_sent(error_code ec, bool close_after) {
        if (handled_)
            state_.in_flight.fetch_sub(1);
        handled_ = false;
        release_large_buffers();
        if (ec)
            return close();
        if (close_after)
            return linger_then_close();
        wait_for_request();
    }

    // Large bodies leave the heap grown long after they are freed; give the pages back.
    void release_large_buffers() {
        const bool large_answer = answer_.body().size() >= state_.limits.trim_after_bytes;
        const bool large = large_answer || body_bytes_ >= state_.limits.trim_after_bytes;
        if (large_answer)
            state_.spare.keep(std::move(answer_.body()));
        request_ = Request{};
        answer_ = {};
        body_bytes_ = 0;
        if (large)
            trim_memory_soon(state_);
    }

    void linger_then_close() {
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        buffer_.consume(buffer_.size());
        stream_.expires_after(kLingerTime);
        discard_input();
    }

    void discard_input() {
        stream_.async_read_some(buffer_.prepare(16 * 1024),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    self->lingered_ += n;
                                    if (ec || self->lingered_ >= kLingerBytes)
                                        return self->close();
                                    self->discard_input();
                                });
    }

    void close() {
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    ServerState& state_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::request_parser<http::file_body>> file_parser_;
    std::string spool_path_; // a spooled body not yet handed to a handler
    Request request_;
    http::response<http::string_body> answer_;
    bool keep_alive_ = true;
    bool handled_ = false;
    std::size_t lingered_ = 0;
    std::size_t body_bytes_ = 0; // of the request being answered
};

} // namespace

void serve_connection(tcp::socket socket, ServerState& state) {
    std::make_shared<Connection>(std::move(socket), state)->wait_for_request();
}

} // namespace talvek::net
