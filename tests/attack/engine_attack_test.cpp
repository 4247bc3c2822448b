// A hostile local process against the real engine: slow and idle connections, oversized
// heads, bodies streamed where none is read, pipelined requests.
#include "attack_support.hpp"
#include "test/shared_engine.hpp"

#include <gtest/gtest.h>

namespace talvek::attack {
namespace {

using namespace std::chrono_literals;

class EngineAttack : public test::SharedEngineSuite {
  protected:
    // The port and token belong to the engine shared by the whole suite.
    static int port() { return engine_->port(); }
    static std::string head(const std::string& method, const std::string& path,
                            const std::string& extra = "", bool token = true) {
        // Builds a head that ends with the blank line. With a token, the token and user id headers
        // are added; extra goes just before the blank line and must end with its own CRLF.
        return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) +
               "\r\n" +
               (token
                    ? "X-Talvek-Token: " + engine_->token() + "\r\nX-Talvek-User-Id: usr_admin\r\n"
                    : "") +
               extra + "\r\n";
    }
    // A normal client: a fresh connection, one request, its answer within a second.
    static int normal_request() {
        // Returns the status of the single exchange.
        return net_testing::exchange(port(), head("GET", "/v1/projects"), 1000ms).status;
    }
};

TEST_F(EngineAttack, SlowAndIdleConnectionsDoNotStarveANormalClient) {
    // More slow heads than the old server had workers, and a crowd of idle sockets.
    Siege siege(port(), 80, 500, 500ms);
    // 580 is the 80 slow plus the 500 idle connections, so every one must have opened.
    ASSERT_EQ(siege.open_connections(), 580);
    // Gives the siege time to take hold before the normal client is tried.
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(normal_request(), 200) << "request " << i;
}

TEST_F(EngineAttack, OversizedHeadsAreCutOffEarly) {
    // Baseline memory, so the check after the cases measures only growth.
    const long before = resident_mib(engine_->pid());
    const std::string line = "X-Filler: " + std::string(8 * 1024, 'a') + "\r\n";
    struct Case {
        const char* name;
        std::string head;
        std::string piece;
    };
    const Case cases[] = {
        {"many header lines", "GET /v1/projects HTTP/1.1\r\n", line},
        {"one endless header line",
         "GET /v1/projects HTTP/1.1\r\nX-Long: ", std::string(64 * 1024, 'b')},
        {"endless request line", "GET /", std::string(64 * 1024, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Offers up to 256 MiB of head; the server must hang up before 16 MiB have gone in.
        const StreamOutcome outcome = stream_body(port(), c.head, c.piece, 256u << 20);
        EXPECT_TRUE(outcome.closed);
        EXPECT_LT(outcome.body_bytes_sent, 16u << 20) << "the server kept reading the head";
        // Any answer that came must be 431.
        for (const Answer& answer : outcome.answers)
            EXPECT_EQ(answer.status, 431);
    }
    // All three cases together may grow the engine by less than 64 MiB, and a normal client must
    // still be served afterwards.
    EXPECT_LT(resident_mib(engine_->pid()) - before, 64);
    EXPECT_EQ(normal_request(), 200);
}

TEST_F(EngineAttack, BodiesWhereNoneIsReadAreRefusedOnEveryPath) {
    const long before = resident_mib(engine_->pid());
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    struct Case {
        const char* name;
        std::string head;
        int status;
    };
    // Without a token an unknown v1 path expects 401; every other case expects 413.
    const Case cases[] = {
        {"unknown path without token", head("POST", "/x", chunked, false), 413},
        {"unknown v1 path without token", head("POST", "/v1/x", chunked, false), 401},
        {"GET route with token", head("POST", "/v1/projects/p1", chunked), 413},
        {"unknown v1 path with token", head("POST", "/v1/nothing", chunked), 413},
        {"over the create limit", head("POST", "/v1/projects", chunked), 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Offers up to 512 MiB in 1 MiB chunks; the server must stop taking them before 32 MiB.
        const StreamOutcome outcome = stream_body(port(), c.head, chunk_of(1 << 20), 512u << 20);
        EXPECT_TRUE(outcome.closed);
        EXPECT_LT(outcome.body_bytes_sent, 32u << 20) << "the server kept reading the body";
        for (const Answer& answer : outcome.answers)
            EXPECT_EQ(answer.status, c.status);
    }
    EXPECT_LT(resident_mib(engine_->pid()) - before, 64);
    EXPECT_EQ(normal_request(), 200);
}

TEST_F(EngineAttack, PipelinedRequestsAreAllAnsweredInOrder) {
    // Sends 2 to 10 requests in one write. Even positions go to a route that answers 200 and odd
    // ones to a missing path that answers 404, so a reordered or dropped answer breaks the
    // pattern.
    for (int count = 2; count <= 10; ++count) {
        SCOPED_TRACE(count);
        RawConnection connection(port());
        std::string burst;
        for (int i = 0; i < count; ++i)
            burst += head("GET", i % 2 == 0 ? "/v1/projects" : "/v1/nothing");
        ASSERT_TRUE(connection.send(burst));
        // Waits until count answers have arrived or two seconds have passed.
        const auto answers = split_answers(connection.receive_answers(count, 2000ms));
        ASSERT_EQ(answers.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(answers[i].status, i % 2 == 0 ? 200 : 404) << "answer " << i;
    }
}

} // namespace
} // namespace talvek::attack
