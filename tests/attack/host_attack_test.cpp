// A hostile local process against the real host in browser window mode: slow and idle
// connections, oversized heads, bridge bodies without the session, pipelined requests.
#include "attack_support.hpp"
#include "host_process.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace talvek::attack {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using host_testing::ChildProcess;

// Every test in this suite shares one host, started once in browser window mode, with its data
// folder under a fresh temporary directory.
class HostAttack : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer.
        std::string pattern = (fs::temp_directory_path() / "talvek-attack-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        host_ = new ChildProcess({TALVEK_STUDIO_BIN, "--browser"},
                                 {{"QUORVELIN_DESKTOP_DATA_DIR", folder_ + "/data"}},
                                 folder_ + "/host.out", folder_ + "/host.err");
        // Only the port is captured. The rest of the launch URL is swallowed by the trailing
        // wildcard.
        const std::regex line(R"(^Talvek V Studio browser window: http://127\.0\.0\.1:(\d+)/.*$)");
        const auto deadline = host_testing::Clock::now() + 30s;
        // The host's output file is reopened every 20 ms and only its first line is tried, for up
        // to 30 seconds. port_ stays 0 if no line matches, and SetUp then fails every test.
        while (host_testing::Clock::now() < deadline && port_ == 0) {
            std::ifstream out(folder_ + "/host.out");
            std::string text;
            std::smatch match;
            if (std::getline(out, text) && std::regex_match(text, match, line))
                port_ = std::stoi(match[1]);
            std::this_thread::sleep_for(20ms);
        }
    }
    // SIGTERM lets the host stop on its own path. If it is still running after 15 seconds,
    // deleting the ChildProcess kills it with SIGKILL and reaps it.
    static void TearDownTestSuite() {
        host_->signal(SIGTERM);
        host_->wait_for_exit(15s);
        delete host_;
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    void SetUp() override { ASSERT_NE(port_, 0) << "no launch URL from the host"; }

    // Builds a complete request head ending in the empty line. extra must be whole header lines,
    // each ending in CRLF.
    static std::string head(const std::string& method, const std::string& path,
                            const std::string& extra = "") {
        return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
               "\r\n" + extra + "\r\n";
    }
    // The baseline check: the status of a plain page request given one second, which the tests
    // expect to be 200 while and after the host is pressed.
    static int normal_request() {
        return net_testing::exchange(port_, head("GET", "/desktop/"), 1000ms).status;
    }

    static inline std::string folder_;
    static inline ChildProcess* host_ = nullptr;
    static inline int port_ = 0;
};

TEST_F(HostAttack, SlowAndIdleConnectionsDoNotStarveTheBrowser) {
    // The assertion expects the sum of the two counts passed, 64 + 500 = 564, connections open at
    // the same time.
    Siege siege(port_, 64, 500, 500ms);
    ASSERT_EQ(siege.open_connections(), 564);
    // A short pause so the host holds all those connections before the normal requests go out.
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(normal_request(), 200) << "request " << i;
}

TEST_F(HostAttack, TheBridgeRefusesABodyWithoutTheSessionBeforeReadingIt) {
    // Only the head is sent: an answer proves the host did not wait for the body.
    const Answer declared = net_testing::exchange(
        port_, head("POST", "/__host/invoke", "Content-Length: 1500000000\r\n"), 2000ms);
    // The 1.5 GB body is never sent, so a 403 within two seconds shows the refusal came from the
    // head alone.
    EXPECT_EQ(declared.status, 403);

    // Resident memory in MiB is taken before the stream, so the growth it causes can be held under
    // 64 MiB.
    const long before = resident_mib(host_->pid());
    // The stream uses 1 MiB chunks (1 << 20) with 512 MiB as the ceiling. To pass, the host must
    // close before 32 MiB has gone out.
    const StreamOutcome streamed =
        stream_body(port_, head("POST", "/__host/invoke", "Transfer-Encoding: chunked\r\n"),
                    chunk_of(1 << 20), 512u << 20);
    EXPECT_TRUE(streamed.closed);
    EXPECT_LT(streamed.body_bytes_sent, 32u << 20) << "the host kept reading the body";
    // Every answer received before the close must also be a refusal.
    for (const Answer& answer : streamed.answers)
        EXPECT_EQ(answer.status, 403);
    EXPECT_LT(resident_mib(host_->pid()) - before, 64);
}

TEST_F(HostAttack, OversizedHeadsAndStrayBodiesAreCutOffEarly) {
    const long before = resident_mib(host_->pid());
    // The first case starts a head that never ends, followed by 8 KiB filler header lines. The
    // second sends a chunked body to a page path.
    const std::pair<std::string, std::string> cases[] = {
        {"GET /desktop/ HTTP/1.1\r\n", "X-Filler: " + std::string(8 * 1024, 'a') + "\r\n"},
        {head("POST", "/desktop/", "Transfer-Encoding: chunked\r\n"), chunk_of(1 << 20)},
    };
    for (const auto& [start, piece] : cases) {
        const StreamOutcome outcome = stream_body(port_, start, piece, 512u << 20);
        EXPECT_TRUE(outcome.closed);
        EXPECT_LT(outcome.body_bytes_sent, 32u << 20);
    }
    EXPECT_LT(resident_mib(host_->pid()) - before, 64);
    // After both cases, the host must still serve a normal page.
    EXPECT_EQ(normal_request(), 200);
}

TEST_F(HostAttack, PipelinedRequestsAreAllAnsweredInOrder) {
    // Each burst of 2 to 10 requests goes out on a new connection in a single send, so the host
    // finds them pipelined.
    for (int count = 2; count <= 10; ++count) {
        SCOPED_TRACE(count);
        RawConnection connection(port_);
        std::string burst;
        for (int i = 0; i < count; ++i)
            burst += head("GET", i % 2 == 0 ? "/__host/bridge.js" : "/desktop/");
        ASSERT_TRUE(connection.send(burst));
        const auto answers = split_answers(connection.receive_answers(count, 2000ms));
        ASSERT_EQ(answers.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // An answer counts as the script when its head names text/javascript. For a count of
            // 3, the expected pattern is script, page, script.
            const bool script = answers[i].head.find("text/javascript") != std::string::npos;
            EXPECT_EQ(script, i % 2 == 0) << "answer " << i;
        }
    }
}

} // namespace
} // namespace talvek::attack
