// Browser window mode of the real host: the launch key, the session cookie, the Host check,
// the bridge's answers, and the documents under the same policy.
#include "host_process.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <regex>

namespace talvek::host_testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One host per suite, in browser window mode with a probe folder. Its launch URL supplies both the
// port and the 64-hex-digit launch key.
class BrowserBridge : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "talvek-browser-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        fs::create_directories(folder_ + "/probe");
        host_ = new ChildProcess({TALVEK_STUDIO_BIN, "--browser"},
                                 {{"QUORVELIN_DESKTOP_DATA_DIR", folder_ + "/data"},
                                  {"TALVEK_STUDIO_PROBE_DIR", folder_ + "/probe"}},
                                 folder_ + "/host.out", folder_ + "/host.err");
        // Group 2 is the port and group 4 the key. The whole line must match, so anything after
        // the key leaves port_ at 0.
        const std::regex line(
            R"(^Talvek V Studio browser window: (http://127\.0\.0\.1:(\d+)(/desktop/)\?launch_key=([0-9a-f]{64}))$)");
        auto deadline = Clock::now() + 30s;
        // The first line of the host's output is reread every 20 ms for up to 30 seconds.
        while (Clock::now() < deadline && port_ == 0) {
            std::ifstream out(folder_ + "/host.out");
            std::string text;
            std::smatch match;
            if (std::getline(out, text) && std::regex_match(text, match, line)) {
                port_ = std::stoi(match[2]);
                key_ = match[4];
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    static void TearDownTestSuite() {
        host_->signal(SIGTERM);
        host_->wait_for_exit(15s);
        delete host_;
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Each call makes a new client with a five-second connection timeout.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        return c;
    }
    std::string host_header() const { return "127.0.0.1:" + std::to_string(port_); }
    // Callers pass the Host and Cookie headers under test, and the body goes out as JSON.
    httplib::Result invoke(const std::string& body, const httplib::Headers& headers) const {
        return client().Post("/__host/invoke", headers, body, "application/json");
    }

    // The cookie from trading the key, once per test suite.
    static std::string session_cookie() {
        // The function-local static runs this lambda once, so the launch key is spent only on the
        // first call and later tests reuse the cookie. A failed trade caches the empty string for
        // every later call.
        static std::string cookie = [] {
            httplib::Client c("127.0.0.1", port_);
            // A path that would leave the site must not become the redirect target.
            auto answer = c.Get("//evil.example/x?launch_key=" + key_);
            // Only a 303 counts as a successful trade. Otherwise location_ and set_cookie_ stay
            // empty.
            if (!answer || answer->status != 303)
                return std::string();
            location_ = answer->get_header_value("Location");
            set_cookie_ = answer->get_header_value("Set-Cookie");
            // Keeps only name=value, cutting the attributes after the first ';'. That is the form
            // a Cookie request header carries.
            return set_cookie_.substr(0, set_cookie_.find(';'));
        }();
        return cookie;
    }

    static inline std::string folder_;
    static inline ChildProcess* host_ = nullptr;
    static inline int port_ = 0;
    static inline std::string key_;
    static inline std::string location_;
    static inline std::string set_cookie_;
};

TEST_F(BrowserBridge, PrintsTheLaunchUrl) {
    ASSERT_NE(port_, 0) << "no URL line on standard output";
    EXPECT_EQ(key_.size(), 64u);
}

TEST_F(BrowserBridge, LaunchKeyIsTradedOnceForAStrictHttpOnlyCookie) {
    ASSERT_NE(port_, 0);
    std::string cookie = session_cookie();
    ASSERT_FALSE(cookie.empty());
    // The cookie name is tied to the port, for example talvek_host_40123= for port 40123.
    EXPECT_EQ(cookie.rfind("talvek_host_" + std::to_string(port_) + "=", 0), 0u);
    EXPECT_NE(set_cookie_.find("HttpOnly"), std::string::npos);
    EXPECT_NE(set_cookie_.find("SameSite=Strict"), std::string::npos);
    // The redirect must go to the site's own path, not to the path that began with //evil.example.
    EXPECT_EQ(location_, "/desktop/");
    // The same key traded a second time must be refused, with no new cookie.
    auto again = client().Get("/desktop/?launch_key=" + key_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 403);
    EXPECT_FALSE(again->has_header("Set-Cookie"));
}

TEST_F(BrowserBridge, BridgeRefusesWithoutTheCookieOrWithAnotherHost) {
    ASSERT_NE(port_, 0);
    std::string cookie = session_cookie();
    const std::string body = R"({"cmd":"engine_connection","args":{}})";
    struct Case {
        const char* name;
        httplib::Headers headers;
    };
    // The last character flips between '0' and '1', and any other last character becomes '0'. For
    // example, a value ending "a0" becomes "a1": same name and length, one character changed.
    const std::string forged =
        cookie.substr(0, cookie.size() - 1) + (cookie.back() == '0' ? "1" : "0");
    const Case cases[] = {
        {"no cookie", {{"Host", host_header()}}},
        {"forged cookie", {{"Host", host_header()}, {"Cookie", forged}}},
        {"launch key as cookie",
         {{"Host", host_header()},
          {"Cookie", "talvek_host_" + std::to_string(port_) + "=" + key_}}},
        {"another host name",
         {{"Host", "attacker.example:" + std::to_string(port_)}, {"Cookie", cookie}}},
        {"localhost name", {{"Host", "localhost:" + std::to_string(port_)}, {"Cookie", cookie}}},
        {"another port", {{"Host", "127.0.0.1:1"}, {"Cookie", cookie}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = invoke(body, c.headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403);
        // No "status" in the body shows the refusal does not carry the engine record.
        EXPECT_EQ(answer->body.find("\"status\""), std::string::npos);
    }
}

TEST_F(BrowserBridge, WithTheSessionTheBridgeAnswersTheRecordAndRefusesTheRest) {
    ASSERT_NE(port_, 0);
    // An unrelated cookie comes first, so the host must pick its own out of several.
    httplib::Headers session{{"Host", host_header()}, {"Cookie", "other=1; " + session_cookie()}};
    auto record = invoke(R"({"cmd":"engine_connection"})", session);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 200);
    // Fixes the field order. status is one of three words, and base_url, token and error are each
    // null or have the shown form.
    const std::regex shape(
        R"re(^\{"ok":true,"value":\{"status":"(starting|ready|failed)","base_url":(null|"http://127\.0\.0\.1:\d+"),"token":(null|"[0-9a-f]{64}"),"error":(null|"[^"]+")\}\}$)re");
    EXPECT_TRUE(std::regex_match(record->body, shape)) << record->body;

    struct Case {
        const char* body;
        const char* reply;
    };
    // Each refusal is pinned to its exact body: an unknown command, a window operation unavailable
    // in this mode, one that is not allowed, and input that is not JSON.
    const Case refused[] = {
        {R"({"cmd":"engine_shutdown"})",
         R"({"ok":false,"error":"command engine_shutdown not found"})"},
        {R"({"cmd":"window:minimize"})",
         R"({"ok":false,"error":"window operation minimize is not available in browser window mode"})"},
        {R"({"cmd":"window:set_fullscreen"})",
         R"({"ok":false,"error":"window operation set_fullscreen is not allowed"})"},
        {R"(not json)", R"({"ok":false,"error":"invalid bridge request"})"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.body);
        auto answer = invoke(c.body, session);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->body, c.reply);
    }
}

TEST_F(BrowserBridge, DocumentsCarryThePolicyAndLoadTheBridgeFirst) {
    ASSERT_NE(port_, 0);
    auto page = client().Get("/desktop/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    std::string policy = page->get_header_value("Content-Security-Policy");
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(policy.rfind("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'", 0), 0u)
        << policy;
    EXPECT_NE(policy.find("connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:*;"),
              std::string::npos);
    std::size_t bridge = page->body.find(R"(<script src="/__host/bridge.js"></script>)");
    ASSERT_NE(bridge, std::string::npos);
    // The search starts 10 characters past the bridge tag so that tag is not found again. With no
    // later script, npos is returned, and it still passes because npos is the largest value.
    EXPECT_LT(bridge, page->body.find("<script", bridge + 10));

    auto script = client().Get("/__host/bridge.js");
    ASSERT_TRUE(script);
    EXPECT_NE(script->body.find("__TALVEK_HOST_INTERNALS__"), std::string::npos);
    EXPECT_NE(script->body.find("/__host/invoke"), std::string::npos);

    // An unknown path still gets 200 with a policy header, so the fallback document carries the
    // same policy.
    auto fallback = client().Get("/no/such/page");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->status, 200);
    EXPECT_FALSE(fallback->get_header_value("Content-Security-Policy").empty());
}

} // namespace
} // namespace talvek::host_testing
