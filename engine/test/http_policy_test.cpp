// Who may talk to the engine and how every refusal looks on the wire.
#include "test/api_support.hpp"
#include "test/shared_engine.hpp"

#include <gtest/gtest.h>
#include <vector>

using namespace talvek::test;
using nlohmann::json;

namespace {

// The tests share one engine process and write raw HTTP by hand. That lets them send what a client
// library would fix or forbid: a missing Host header, odd tokens, oversized declared lengths,
// non-HTTP bytes.
class EngineHttp : public SharedEngineSuite {
  protected:
    // This is the Host value the engine accepts, loopback plus its own port. The Host test checks
    // the variants that are refused.
    std::string host() const { return "127.0.0.1:" + std::to_string(engine_->port()); }
    // Every header passed in must end in \r\n. Content-Length is always added, as 0 when there is
    // no body, so a GET is framed completely.
    std::string request(const std::string& method, const std::string& path,
                        const std::string& headers, const std::string& body = "") const {
        return method + " " + path + " HTTP/1.1\r\n" + headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
};

// In "HTTP/1.1 401 Unauthorized" the code sits at offsets 9 to 11. An answer of 12 characters or
// fewer, such as the empty string from a closed connection, yields 0, so the status checks fail
// instead of stoi throwing.
int status_of(const std::string& answer) {
    return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

// The body starts after the first blank line. Parsing with exceptions off keeps a non-JSON body
// from throwing here; with no separator the result is a null json.
json body_of(const std::string& answer) {
    const auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? json() : json::parse(answer.substr(at + 4), nullptr, false);
}

} // namespace

// Every token variant must get 401 on every path, including an unknown /v1 route and a path
// outside /v1. An unknown route answering 401 rather than 404 shows the token is checked before
// routing.
TEST_F(EngineHttp, TokenIsRequiredOnEveryV1Route) {
    const std::string good = engine_->token();
    std::string near = good;
    // Replacing the last character with 'a', or with 'b' when it already is 'a', always gives a
    // token of the same length that differs in exactly one position.
    near.back() = near.back() == 'a' ? 'b' : 'a'; // right length, one character off
    const std::pair<const char*, std::string> tokens[] = {
        {"none", ""},
        {"wrong", "X-Talvek-Token: nope\r\n"},
        {"right length, wrong value", "X-Talvek-Token: " + near + "\r\n"},
        {"prefix of the token", "X-Talvek-Token: " + good.substr(0, 32) + "\r\n"},
        {"token plus extra", "X-Talvek-Token: " + good + "0\r\n"},
    };
    for (const char* path : {"/v1/projects", "/v1/projects/any", "/v1/unknown",
                             "/api/v1/cyberphysical/phase2/simulate"}) {
        for (const auto& [name, header] : tokens) {
            const std::string answer = raw_exchange(
                engine_->port(), request("GET", path, "Host: " + host() + "\r\n" + header));
            EXPECT_EQ(status_of(answer), 401) << path << " " << name;
            EXPECT_TRUE(body_of(answer)["detail"].is_string()) << answer;
        }
    }
    // This is the control: the same hand-built framing with the right token gets 200, so the
    // refusals above come from the header alone.
    const std::string ok = raw_exchange(
        engine_->port(),
        request("GET", "/v1/projects", "Host: " + host() + "\r\nX-Talvek-Token: " + good + "\r\n"));
    EXPECT_EQ(status_of(ok), 200);
}

// A valid token does not help when Host names another machine, another port, no port, a name that
// only starts with "localhost", or is missing. Each of these must get 403 with a string detail.
TEST_F(EngineHttp, HostHeaderMustNameLoopbackAndOurPort) {
    const std::string token = "X-Talvek-Token: " + engine_->token() + "\r\n";
    const std::string port = std::to_string(engine_->port());
    const std::vector<std::string> hosts = {"evil.example:" + port, "127.0.0.1:1", "127.0.0.1",
                                            "localhost.evil.example:" + port, ""};
    for (const std::string& host : hosts) {
        // The empty entry sends no Host header at all, not an empty one.
        const std::string header = host.empty() ? "" : "Host: " + host + "\r\n";
        const std::string answer =
            raw_exchange(engine_->port(), request("GET", "/v1/projects", header + token));
        EXPECT_EQ(status_of(answer), 403) << "Host: " << host;
        EXPECT_TRUE(body_of(answer)["detail"].is_string());
    }
    // "localhost" with the engine's port is accepted as well as the loopback address used
    // everywhere else.
    const std::string local =
        raw_exchange(engine_->port(),
                     request("GET", "/v1/projects", "Host: localhost:" + port + "\r\n" + token));
    EXPECT_EQ(status_of(local), 200);
}

// Preflights from the app scheme and from loopback origins on any port get 204, echo the exact
// origin and allow the token header, but never credentials. Lookalike origins and the literal
// "null" get 403 with no allow-origin header at all.
TEST_F(EngineHttp, CorsAnswersTheAppAndLoopbackOriginsOnly) {
    const std::string base = "Host: " + host() +
                             "\r\nAccess-Control-Request-Method: POST\r\n"
                             "Access-Control-Request-Headers: content-type,x-talvek-token\r\n";
    for (const char* origin : {"talvek://app", "http://127.0.0.1:5173", "http://localhost:8080"}) {
        const std::string answer =
            raw_exchange(engine_->port(),
                         request("OPTIONS", "/v1/projects", base + "Origin: " + origin + "\r\n"));
        EXPECT_EQ(status_of(answer), 204) << origin;
        EXPECT_NE(answer.find(std::string("Access-Control-Allow-Origin: ") + origin),
                  std::string::npos);
        // The preflight asks for the header in lower case, so finding the capitalized name shows
        // it comes from the engine's own allow list.
        EXPECT_NE(answer.find("X-Talvek-Token"), std::string::npos);
        EXPECT_EQ(answer.find("Access-Control-Allow-Credentials"), std::string::npos);
    }
    for (const char* origin : {"https://evil.example", "http://127.0.0.1.evil.example", "null"}) {
        const std::string answer =
            raw_exchange(engine_->port(),
                         request("OPTIONS", "/v1/projects", base + "Origin: " + origin + "\r\n"));
        EXPECT_EQ(status_of(answer), 403) << origin;
        EXPECT_EQ(answer.find("Access-Control-Allow-Origin"), std::string::npos) << origin;
    }
    // A real request from the app origin exposes the download headers.
    const std::string answer =
        raw_exchange(engine_->port(), request("GET", "/v1/projects",
                                              "Host: " + host() +
                                                  "\r\nOrigin: talvek://app\r\n"
                                                  "X-Talvek-Token: " +
                                                  engine_->token() + "\r\n"));
    EXPECT_EQ(status_of(answer), 200);
    EXPECT_NE(answer.find("Access-Control-Expose-Headers: Content-Disposition, X-CP-Digest"),
              std::string::npos);
}

// Unknown paths, including the root and a bare /v1, answer 404 with a JSON object. Bytes that are
// not HTTP answer 400, also in JSON.
TEST_F(EngineHttp, UnknownRoutesAndBrokenRequestsGetJsonErrors) {
    auto client = engine_->client();
    for (const char* path : {"/v1/nothing", "/v1/projects/x/y/z", "/", "/v1"}) {
        const Reply reply = get(*client, path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_TRUE(reply.body.is_object() && reply.body["detail"].is_string())
            << path << reply.raw;
    }
    const std::string garbage = raw_exchange(engine_->port(), "\x01\x02 nonsense\r\n\r\n");
    EXPECT_EQ(status_of(garbage), 400);
    EXPECT_TRUE(body_of(garbage)["detail"].is_string());
    // The engine still serves after all of that.
    EXPECT_EQ(get(*client, "/v1/projects").status, 200);
}

// Only the head is sent, with a declared length over the route's limit: 256 MiB for snapshot
// bodies and 1 MiB for others. The last length is larger than any 64-bit integer and must still be
// answered 413.
TEST_F(EngineHttp, OversizedBodiesAreRefusedBeforeTheyAreRead) {
    const std::string headers = "Host: " + host() + "\r\nX-Talvek-Token: " + engine_->token() +
                                "\r\nX-Talvek-User-Id: usr_admin\r\n";
    // The project is created through the normal client, so the snapshot route points at a project
    // that exists and the refusal is about size alone.
    const auto project = post(*engine_->client(), "/v1/projects", {{"title", "Size"}});
    ASSERT_EQ(project.status, 201);
    const std::string snapshots =
        "/v1/projects/" + project.body["project"]["project_id"].get<std::string>() + "/snapshots";
    const std::pair<std::string, std::string> cases[] = {
        {snapshots, "268435457"},    // one byte over the graph limit (256 MiB)
        {snapshots, "100000000000"}, // far over it; no body follows
        {"/v1/projects", "1048577"}, // one byte over the limit of other bodies
        {"/v1/projects", "99999999999999999999999"},
    };
    for (const auto& [path, length] : cases) {
        // Only the head is sent: an answer proves the engine did not wait for the body.
        const std::string answer =
            raw_exchange(engine_->port(), "POST " + path + " HTTP/1.1\r\n" + headers +
                                              "Content-Length: " + length + "\r\n\r\n");
        EXPECT_EQ(status_of(answer), 413) << path << " " << length;
        EXPECT_TRUE(body_of(answer)["detail"].is_string()) << answer;
    }
    // Chunked bodies declare no length; the limit applies while reading. The client stops one
    // byte past the limit: bytes the engine never reads would turn its close into a reset that
    // can overtake the answer.
    std::string chunked =
        "POST /v1/projects HTTP/1.1\r\n" + headers + "Transfer-Encoding: chunked\r\n\r\n";
    // Sixteen chunks of 0x10000 bytes make exactly 1 MiB. The final one-byte chunk takes the body
    // to 1048577 bytes, and no terminating zero chunk is sent.
    const std::string piece(64 * 1024, ' ');
    for (int i = 0; i < 16; ++i)
        chunked += "10000\r\n" + piece + "\r\n";
    chunked += "1\r\nx";
    const std::string answer = raw_exchange(engine_->port(), chunked);
    EXPECT_EQ(status_of(answer), 413);
    EXPECT_TRUE(body_of(answer)["detail"].is_string()) << answer.substr(0, 300);
}

TEST_F(EngineHttp, ABurstOfNewConnectionsIsAnsweredInFull) {
    // Every connection is opened before any request is sent, so the engine's listen queue has to
    // hold them all at once; a queue too short loses some of them to SYN cookies.
    constexpr int kConnections = 200;
    // A connect that failed leaves a negative descriptor, which is counted as unanswered, so it
    // lowers the total checked below.
    std::vector<int> sockets;
    for (int i = 0; i < kConnections; ++i)
        sockets.push_back(connect_loopback(engine_->port()));
    // Connection: close limits each socket to one exchange.
    const std::string get = "GET /v1/projects HTTP/1.1\r\nHost: " + host() +
                            "\r\nX-Talvek-Token: " + engine_->token() +
                            "\r\nConnection: close\r\n\r\n";
    int answered = 0;
    for (int fd : sockets) {
        if (fd >= 0 && status_of(exchange_on(fd, get)) == 200)
            ++answered;
    }
    EXPECT_EQ(answered, kConnections);
}
