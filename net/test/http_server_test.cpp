// The server in-process with small limits: caps and deadlines on heads, body limits applied
// before and while a body is read, the head check, pipelining, workers and shutdown.
#include "net/http_server.hpp"
#include "raw_client.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace talvek::net {
namespace {

using namespace talvek::net_testing;

// Builds a bodiless GET head with a Host line, then any extra header lines, then the blank line;
// for example, get("/a") gives "GET /a HTTP/1.1\r\nHost: test\r\n\r\n".
std::string get(const std::string& path, const std::string& extra = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: test\r\n" + extra + "\r\n";
}

class Server : public ::testing::Test {
  protected:
    // Each test calls this itself, so a test can pass its own limits, or call it again to replace
    // a stopped server.
    void start(ServerLimits limits = small_limits()) {
        ServerHandlers handlers;
        // Decides from the head alone. /refused is answered 403 at once. /large may carry 4 MiB
        // and /upload 64 bytes. Every other path gets a limit of 0, so any declared body there is
        // refused.
        handlers.check_head = [this](const Request& head) {
            if (head.path == "/refused")
                return HeadVerdict::refuse(text(403, "refused"));
            if (head.path == "/large")
                return HeadVerdict::read_body(4u << 20);
            return HeadVerdict::read_body(head.path == "/upload" ? 64 : 0);
        };
        handlers.handle = [this](Request& request, Response& response) {
            // Counted so a test can show that a refused or broken request never reached the
            // handler; the counter is atomic because handlers run on worker threads.
            handled_.fetch_add(1);
            if (request.path == "/slow")
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            if (request.path == "/throw")
                throw std::runtime_error("handler fault");
            // The answer body echoes what arrived, as path "?" query " " body; for example,
            // "/echo?n=3" with no body gives "/echo?n=3 ", and "/next" gives "/next? ".
            response = text(200, request.path + "?" + request.query + " " + request.body);
        };
        // Builds the answer for a request the server could not frame, with the status the server
        // chose and a fixed text body.
        handlers.framing_error = [](int status) { return text(status, "framing"); };
        server_ = std::make_unique<HttpServer>(limits, handlers);
        std::string error;
        // A start result that is not positive means the start failed, and `error` then says why.
        port_ = server_->start(0, error);
        ASSERT_GT(port_, 0) << error;
    }
    void TearDown() override {
        if (server_)
            server_->stop(std::chrono::milliseconds(1000));
    }

    // Kept small so every deadline fires well within the tests' waits, and so a 4000-byte line or
    // 30 header lines are over the head limits.
    static ServerLimits small_limits() {
        ServerLimits limits;
        limits.worker_threads = 2;
        limits.max_header_count = 20;
        limits.max_head_bytes = 2048;
        limits.idle_timeout = std::chrono::milliseconds(300);
        limits.head_deadline = std::chrono::milliseconds(600);
        return limits;
    }
    static Response text(int status, std::string body) {
        Response response;
        response.status = status;
        response.set_body(std::move(body), "text/plain");
        return response;
    }

    // Held by pointer so that start can replace a stopped server with a new one.
    std::unique_ptr<HttpServer> server_;
    int port_ = 0;
    std::atomic<int> handled_{0};
};

// Sends several requests in one burst and requires the answers to come back in the same order,
// each one echoing its own query.
TEST_F(Server, PipelinedRequestsAreAnsweredInOrder) {
    start();
    for (int count : {2, 5, 10}) {
        RawConnection connection(port_);
        std::string burst;
        for (int i = 0; i < count; ++i)
            burst += get("/echo?n=" + std::to_string(i));
        ASSERT_TRUE(connection.send(burst));
        const auto answers = split_answers(connection.receive_answers(count));
        ASSERT_EQ(answers.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(answers[i].body, "/echo?n=" + std::to_string(i) + " ");
    }
}

TEST_F(Server, OversizedHeadsAreRefusedAndTheConnectionClosed) {
    start();
    std::string many_lines;
    for (int i = 0; i < 30; ++i)
        many_lines += "X-Line-" + std::to_string(i) + ": 1\r\n";
    // Each case breaks one limit from small_limits: 30 header lines plus Host is over 20, and a
    // 4000-byte header line or request line is over 2048 head bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"too many header lines", get("/", many_lines)},
        {"one huge header line", get("/", "X-Huge: " + std::string(4000, 'a') + "\r\n")},
        {"huge request line", get("/" + std::string(4000, 'a'))},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        RawConnection connection(port_);
        connection.send(request);
        const auto answers = split_answers(connection.receive_answers(1));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].status, 431);
        EXPECT_TRUE(connection.closed_by_peer(std::chrono::milliseconds(2000)));
    }
    // The handler never ran, so all three cases were refused on the head alone.
    EXPECT_EQ(handled_.load(), 0);
}

// With head_deadline at 600 ms, the server must cut off the trickle long before the 40 rounds of
// about 100 ms run out.
TEST_F(Server, TheHeadHasOneDeadlineHoweverSlowlyItArrives) {
    start();
    // One header line every 100 ms would keep a per-read timeout happy for ever.
    RawConnection slow(port_);
    ASSERT_TRUE(slow.send("GET / HTTP/1.1\r\n"));
    bool closed = false;
    for (int i = 0; i < 40 && !closed; ++i) {
        // A failed send also counts as closed, since send returns false once the peer no longer
        // takes bytes.
        closed = slow.closed_by_peer(std::chrono::milliseconds(100)) ||
                 !slow.send("X-Slow: " + std::to_string(i) + "\r\n");
    }
    EXPECT_TRUE(closed) << "still open after 4 s of trickled header lines";
}

TEST_F(Server, IdleConnectionsAreClosed) {
    start();
    RawConnection idle(port_);
    // The idle_timeout is 300 ms, and the 3 s wait only leaves room for slow scheduling.
    EXPECT_TRUE(idle.closed_by_peer(std::chrono::milliseconds(3000)));
    // After an answer, an idle keep-alive connection goes the same way.
    RawConnection kept(port_);
    kept.send(get("/"));
    ASSERT_EQ(split_answers(kept.receive_answers(1)).size(), 1u);
    EXPECT_TRUE(kept.closed_by_peer(std::chrono::milliseconds(3000)));
}

// /upload allows 64 body bytes and /x allows none. Each case must be answered and the connection
// closed without the handler running.
TEST_F(Server, BodiesOverTheRouteLimitAreRefused) {
    start();
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    // The 40 bytes are 0x28 in hex, which is why each chunk size line reads "28"; two such chunks
    // make 80 bytes, more than 64.
    const std::string chunk = std::string(40, 'x');
    // 65 is one byte over the limit. The absurd length does not fit in 64 bits and must still be
    // answered 413, not 400. "zz" is not hex.
    const Case cases[] = {
        // No body byte follows: the answer proves nothing waited for one.
        {"declared length over the limit", "POST /upload HTTP/1.1\r\nContent-Length: 65\r\n\r\n",
         413},
        {"absurd length",
         "POST /upload HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        {"declared body on a route without one", "POST /x HTTP/1.1\r\nContent-Length: 1\r\n\r\n",
         413},
        {"chunked over the limit",
         "POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n28\r\n" + chunk +
             "\r\n28\r\n" + chunk + "\r\n",
         413},
        {"chunked body on a route without one",
         "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n28\r\n" + chunk + "\r\n", 413},
        {"broken chunk size", "POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(port_);
        connection.send(c.request);
        const auto answers = split_answers(connection.receive_answers(1));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].status, c.status);
        EXPECT_TRUE(connection.closed_by_peer(std::chrono::milliseconds(3000)));
    }
    EXPECT_EQ(handled_.load(), 0);

    // One 40-byte chunk and then the closing zero-size chunk makes 40 bytes, within 64, so this
    // request is handled.
    const std::string within = "POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n28\r\n" +
                               chunk + "\r\n0\r\n\r\n";
    EXPECT_EQ(net_testing::exchange(port_, within).body, "/upload? " + chunk);
}

TEST_F(Server, BodiesOfADeclaredLengthArriveWholeHoweverTheyAreSent) {
    start();
    // 3 MiB is under the 4 MiB limit for /large. The repeating letter pattern makes any lost or
    // reordered byte visible in the echo.
    std::string large(3u << 20, 0);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i * 7 % 26);
    struct Case {
        const char* name;
        std::string path, body;
        std::vector<std::size_t> cuts; // the body is sent in pieces ending here, with pauses
    };
    const Case cases[] = {
        {"with its head", "/upload", "0123456789", {}},
        {"one byte at a time", "/upload", "abcd", {1, 2, 3}},
        {"head alone, then the body", "/upload", "body", {0}},
        {"larger than any read", "/large", large, {1000, 70000, 2u << 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(port_);
        const std::string head = "POST " + c.path +
                                 " HTTP/1.1\r\nContent-Length: " + std::to_string(c.body.size()) +
                                 "\r\n\r\n";
        // The next request follows the body's last byte in the same send.
        std::string rest = head + c.body + get("/next");
        std::size_t sent = 0;
        // Each cut is an offset into the body, so each send covers the bytes from the last cut up
        // to this one. For "abcd" with cuts {1, 2, 3}, the sends are head+"a", "b" and "c", and
        // the final send is "d" followed by the next request. A cut of 0 sends the head alone.
        for (std::size_t cut : c.cuts) {
            ASSERT_TRUE(connection.send(rest.substr(sent, head.size() + cut - sent)));
            sent = head.size() + cut;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        ASSERT_TRUE(connection.send(rest.substr(sent)));
        // The second answer proves that the server stopped exactly at the body's end, and neither
        // swallowed nor dropped the pipelined request that followed.
        const auto answers = split_answers(connection.receive_answers(2));
        ASSERT_EQ(answers.size(), 2u);
        // EXPECT_TRUE is used so that a failure prints only the first 80 bytes, not a 3 MiB body.
        EXPECT_TRUE(answers[0].body == c.path + "? " + c.body) << answers[0].body.substr(0, 80);
        EXPECT_EQ(answers[1].body, "/next? ");
    }
}

TEST_F(Server, ABodyShortOfItsLengthIsNeverHandled) {
    ServerLimits limits = small_limits();
    limits.body_deadline = std::chrono::milliseconds(300);
    start(limits);
    RawConnection connection(port_);
    // Only 4 of the 10 declared bytes arrive, and body_deadline is 300 ms, so the server must
    // close the connection without handling a partial body.
    connection.send("POST /upload HTTP/1.1\r\nContent-Length: 10\r\n\r\nhalf");
    EXPECT_TRUE(connection.closed_by_peer(std::chrono::milliseconds(3000)));
    EXPECT_EQ(handled_.load(), 0);
}

TEST_F(Server, ARefusedHeadNeverHasItsBodyRead) {
    start();
    RawConnection connection(port_);
    // The declared gigabyte is far over any limit, yet the answer must be check_head's 403, with
    // no body byte read.
    connection.send("POST /refused HTTP/1.1\r\nContent-Length: 1000000000\r\n\r\n");
    const auto answers = split_answers(connection.receive_answers(1));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 403);
    EXPECT_TRUE(connection.closed_by_peer(std::chrono::milliseconds(3000)));
    EXPECT_EQ(handled_.load(), 0);
}

TEST_F(Server, ExpectContinueIsAnsweredOnceTheHeadIsAccepted) {
    start();
    RawConnection connection(port_);
    connection.send("POST /upload HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    // The body is held back until the server has sent something, so the test shows that 100
    // Continue comes before any body byte.
    ASSERT_TRUE(connection.readable(std::chrono::milliseconds(2000)));
    connection.send("ok");
    const std::string stream = connection.receive_answers(1);
    EXPECT_EQ(stream.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u) << stream;
    // split_answers drops the interim 100 answer, so the only answer left is the final one.
    const auto answers = split_answers(stream);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].body, "/upload? ok");
}

// In the first part, 50 connections stall mid-header while there is a single worker; the quick
// request is still answered, so unfinished heads hold no worker.
TEST_F(Server, SlowClientsAndSlowHandlersDoNotHoldOthers) {
    ServerLimits limits = small_limits();
    limits.worker_threads = 1;
    limits.head_deadline = std::chrono::milliseconds(5000);
    limits.idle_timeout = std::chrono::milliseconds(5000);
    start(limits);
    std::vector<RawConnection> slow;
    for (int i = 0; i < 50; ++i) {
        slow.emplace_back(port_);
        slow.back().send("GET / HTTP/1.1\r\nX-Half: ");
    }
    EXPECT_EQ(net_testing::exchange(port_, get("/quick")).status, 200);

    limits.worker_threads = 2;
    // The server is restarted with two workers, and the client sides of the 50 stalled connections
    // stay open.
    server_->stop(std::chrono::milliseconds(0));
    start(limits);
    RawConnection busy(port_);
    busy.send(get("/slow"));
    // This gives /slow time to reach a worker before /quick is sent, so the two run side by side.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(net_testing::exchange(port_, get("/quick")).status, 200);
    // /slow sleeps for 400 ms, so its answer must still be pending after /quick has finished.
    EXPECT_FALSE(busy.readable()) << "the slow handler answered before the quick one";
    EXPECT_EQ(split_answers(busy.receive_answers(1)).size(), 1u);
}

TEST_F(Server, AFailingHandlerAnswers500AndTheConnectionLives) {
    start();
    RawConnection connection(port_);
    // Both requests go in one send. A thrown handler error must become a 500 answer, and the
    // pipelined request after it must still be answered.
    connection.send(get("/throw") + get("/after"));
    const auto answers = split_answers(connection.receive_answers(2));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].status, 500);
    EXPECT_EQ(answers[1].body, "/after? ");
}

TEST_F(Server, StopLetsARequestInFlightAnswer) {
    start();
    RawConnection connection(port_);
    connection.send(get("/slow"));
    // Stop is called only once the handler has started, so the request is really in flight.
    while (handled_.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The 3 s grace is longer than the 400 ms sleep, so the in-flight answer must still be sent.
    server_->stop(std::chrono::milliseconds(3000));
    const auto answers = split_answers(connection.receive_answers(1));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 200);
    // After stop, nothing accepts on the port, so a new connection fails.
    EXPECT_EQ(RawConnection(port_).connected(), false);
}

TEST_F(Server, GarbageIsABadRequest) {
    start();
    // A line that is not a request line must be answered 400 rather than dropped.
    EXPECT_EQ(net_testing::exchange(port_, "\x01\x02 nonsense\r\n\r\n").status, 400);
}

} // namespace
} // namespace talvek::net
