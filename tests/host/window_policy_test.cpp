// Inside the real web view: the page marker and bridge, the record's key order, refused
// commands, and what the content security policy lets a page script reach. The host is built
// around a check page; a stand-in engine announces the port of this test's HTTP server.
#include "host_process.hpp"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace talvek::host_testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs a loopback HTTP server on its own thread for the check page inside the host's web view to
// talk to. GET /probe/... records each path fetched, and POST /report stores the page's JSON body
// and Origin header and then wakes any waiter. The test starts the host with this server's port,
// blocks in wait_for_report, and then checks the stored report, origin and probe list. One mutex
// guards all state the handlers share with the test thread.
class CheckServer {
  public:
    CheckServer() {
        auto allow = [](const httplib::Request& request, httplib::Response& response) {
            // Echoing the request's Origin lets the page read responses from its own origin; a
            // request without Origin gets an empty header value.
            response.set_header("Access-Control-Allow-Origin", request.get_header_value("Origin"));
        };
        server_.Get("/probe/.*",
                    [this, allow](const httplib::Request& request, httplib::Response& response) {
                        allow(request, response);
                        std::lock_guard<std::mutex> lock(mutex_);
                        // Paths are kept in arrival order; the test expects exactly one entry, so
                        // any extra probe that reaches the server fails it.
                        probes_.push_back(request.path);
                        response.set_content("ok", "text/plain");
                    });
        server_.Post("/report",
                     [this, allow](const httplib::Request& request, httplib::Response& response) {
                         allow(request, response);
                         {
                             std::lock_guard<std::mutex> lock(mutex_);
                             // A later report overwrites an earlier one, and an empty body counts
                             // as no report in wait_for_report.
                             report_ = request.body;
                             origin_ = request.get_header_value("Origin");
                         }
                         // Notifying after the lock scope ends lets the woken waiter take the
                         // mutex at once.
                         reported_.notify_all();
                     });
        // The port is chosen and bound here, so port() is valid as soon as the constructor
        // returns, before the accept loop runs on the thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~CheckServer() {
        // stop makes listen_after_bind return, without which join would block forever.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::optional<std::string> wait_for_report(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate absorbs spurious wakeups; on timeout the wait returns too, and the
        // emptiness check below turns that into nullopt.
        reported_.wait_for(lock, limit, [this] { return !report_.empty(); });
        if (report_.empty())
            return std::nullopt;
        return report_;
    }
    std::vector<std::string> probes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return probes_;
    }
    std::string origin() {
        std::lock_guard<std::mutex> lock(mutex_);
        return origin_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable reported_;
    std::string report_;
    std::string origin_;
    std::vector<std::string> probes_;
};

TEST(WindowPolicy, BridgeAndPolicyInsideTheWebView) {
    std::string pattern = (fs::temp_directory_path() / "talvek-policy-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why it gets the mutable buffer of pattern.
    std::string folder = mkdtemp(pattern.data());
    fs::create_directories(folder + "/probe");
    VirtualDisplay display(folder);
    ASSERT_TRUE(display.ok());
    CheckServer server;
    std::string received = folder + "/engine-received";
    // Empty WAYLAND_DISPLAY with GDK_BACKEND x11 keeps GTK on the virtual X display, and the data,
    // cache and probe folders sit under the temporary folder so the run touches nothing else.
    ChildProcess host({TALVEK_POLICY_HOST},
                      {{"DISPLAY", display.name()},
                       {"WAYLAND_DISPLAY", ""},
                       {"GDK_BACKEND", "x11"},
                       {"QUORVELIN_DESKTOP_DATA_DIR", folder + "/data"},
                       {"XDG_DATA_HOME", folder + "/xdg-data"},
                       {"XDG_CACHE_HOME", folder + "/xdg-cache"},
                       {"TALVEK_STUDIO_PROBE_DIR", folder + "/probe"},
                       {"TALVEK_FAKE_ENGINE_PLAN", R"(out {"event":"ready","port":)" +
                                                       std::to_string(server.port()) + "}|await>" +
                                                       received + "|exit 0"}},
                      folder + "/host.out", folder + "/host.err");

    std::optional<std::string> report = server.wait_for_report(120s);
    ASSERT_TRUE(report.has_value()) << "the check page never reported";
    // The non-throwing parse yields a discarded value on bad JSON, which the next assertion
    // reports with the raw text.
    nlohmann::json r = nlohmann::json::parse(*report, nullptr, false);
    ASSERT_FALSE(r.is_discarded()) << *report;
    // Attaches the pretty-printed report to every failure below.
    SCOPED_TRACE(r.dump(2));

    EXPECT_EQ(server.origin(), "talvek://app");
    EXPECT_TRUE(r["marker"].get<bool>());
    EXPECT_TRUE(r["inline"].get<bool>()) << "the page's hashed inline script did not run";
    EXPECT_TRUE(r["sameInvoke"].get<bool>());
    // Comparing against a JSON array checks the key names and their order at once.
    EXPECT_EQ(r["connectionKeys"], nlohmann::json({"status", "base_url", "token", "error"}));
    EXPECT_EQ(r["connection"]["status"], "ready");
    EXPECT_EQ(r["connection"]["base_url"], "http://127.0.0.1:" + std::to_string(server.port()));
    // The token must be exactly 64 lowercase hex digits.
    EXPECT_TRUE(
        std::regex_match(r["connection"]["token"].get<std::string>(), std::regex("[0-9a-f]{64}")));
    EXPECT_TRUE(r["connection"]["error"].is_null());
    EXPECT_EQ(r["unknown"]["error"], "command open_devtools not found");
    EXPECT_EQ(r["setTitle"]["error"], "window operation set_title is not allowed");

    EXPECT_EQ(r["loopbackFetch"]["value"], 200);
    EXPECT_FALSE(r["localhostFetch"]["ok"].get<bool>());
    EXPECT_FALSE(r["otherOriginFetch"]["ok"].get<bool>());
    EXPECT_EQ(server.probes(), std::vector<std::string>{"/probe/loopback"});
    EXPECT_TRUE(r["wasm"]["ok"].get<bool>()) << "the guard module could not compile";
    EXPECT_TRUE(r["evalBlocked"].get<bool>());
    EXPECT_EQ(r["wasmType"]["value"], "application/wasm");

    // On SIGTERM the host must exit with status 0 and pass "shutdown" on to the engine, whose
    // first received line is read back below.
    host.signal(SIGTERM);
    std::optional<int> status = host.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    std::ifstream in(received);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "shutdown");
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    fs::remove_all(folder, ec);
}

} // namespace
} // namespace talvek::host_testing
