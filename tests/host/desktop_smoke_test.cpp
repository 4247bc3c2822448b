// The real host on an Xvfb display: start-up, the engine through its supervisor, the window,
// a snapshot, closing, and the host being killed outright.
#include "host_process.hpp"
#include "x11_window.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iostream>
#include <sqlite3.h>
#include <thread>

namespace talvek::host_testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// First-run work of WebKit and the engine is slow on a loaded two-core machine.
constexpr auto kStartLimit = 90s;

// Each test gets its own temporary folder with a probe subfolder. The display and host are started
// only by the tests that need them.
class DesktopSmoke : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "talvek-smoke-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        fs::create_directories(probe());
    }
    // The host is released before the display, so a host still running is killed and reaped before
    // Xvfb stops. The folder is then removed and any error ignored.
    void TearDown() override {
        host_.reset();
        display_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::string probe() const { return folder_ + "/probe"; }
    std::string data_dir() const { return folder_ + "/data"; }

    // A failed ASSERT here returns from this helper only, and the calling test keeps running.
    void start_display() {
        display_ = std::make_unique<VirtualDisplay>(folder_);
        ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
    }

    void start_host(const std::string& executable, const std::string& display) {
        // An empty value unsets a variable, so WAYLAND_DISPLAY is always removed. An empty display
        // removes both DISPLAY and GDK_BACKEND, which the no-display test relies on. The XDG
        // folders keep the web view's files inside the test folder.
        host_ = std::make_unique<ChildProcess>(std::vector<std::string>{executable},
                                               std::map<std::string, std::string>{
                                                   {"DISPLAY", display},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"GDK_BACKEND", display.empty() ? "" : "x11"},
                                                   {"QUORVELIN_DESKTOP_DATA_DIR", data_dir()},
                                                   {"XDG_DATA_HOME", folder_ + "/xdg-data"},
                                                   {"XDG_CACHE_HOME", folder_ + "/xdg-cache"},
                                                   {"XDG_CONFIG_HOME", folder_ + "/xdg-config"},
                                                   {"TALVEK_STUDIO_PROBE_DIR", probe()},
                                               },
                                               folder_ + "/host.out", folder_ + "/host.err");
    }

    // The engine's pid once the supervisor reports it ready, with the engine answering on the
    // announced port.
    int wait_for_ready_engine() {
        auto ready = wait_for_probe(probe(), "connection ready http://127.0.0.1:", kStartLimit);
        EXPECT_TRUE(ready.has_value()) << "events:\n" << dump_events();
        if (!ready)
            return -1;
        int port = std::atoi(ready->text.substr(ready->text.rfind(':') + 1).c_str());
        httplib::Client engine("127.0.0.1", port);
        auto answer = engine.Get("/v1/projects");
        EXPECT_TRUE(answer) << "engine does not answer on port " << port;
        if (answer) {
            EXPECT_EQ(answer->status, 401) << "a request without the token is refused";
        }
        // Given only one second, because the ready event has already been seen.
        auto started = wait_for_probe(probe(), "engine-started ", 1s);
        EXPECT_TRUE(started.has_value());
        // substr(15) skips the 15 characters of "engine-started ", leaving the pid.
        return started ? std::atoi(started->text.substr(15).c_str()) : -1;
    }

    // Collects every probe event text and then the host's standard error, for failure messages.
    std::string dump_events() const {
        std::string text;
        for (const ProbeEvent& event : probe_events(probe()))
            text += event.text + "\n";
        std::ifstream err(folder_ + "/host.err");
        return text + "stderr: " + std::string(std::istreambuf_iterator<char>(err), {});
    }

    std::string folder_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<ChildProcess> host_;
};

// Tests that need the engine skip when no engine binary exists at that path.
bool engine_present() {
    return fs::exists(TALVEK_ENGINE_BIN);
}

// The embedded desktop page is the studio's (and not an early placeholder) when it carries the
// studio's document title.
bool studio_embedded() {
    // A missing file reads as empty text, so the answer is then false.
    std::ifstream page(std::string(TALVEK_DIST_DIR) + "/desktop/index.html");
    std::string text(std::istreambuf_iterator<char>(page), {});
    return text.find("<title>Quorvelin · Talvek V Studio Alpha</title>") != std::string::npos;
}

// Project titles in the engine's store, read the way any other reader of the file would.
std::vector<std::string> stored_project_titles(const std::string& database) {
    // Opens read-only and returns titles in seq order. If the open or the prepare fails, for
    // example because the table is missing, the list is empty. sqlite3_finalize and sqlite3_close
    // both accept a null handle, so they run on every path.
    std::vector<std::string> titles;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT title FROM projects ORDER BY seq", -1, &query,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW)
                titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return titles;
}

TEST_F(DesktopSmoke, WindowEngineSnapshotAndCloseWithShutdown) {
    if (!engine_present())
        GTEST_SKIP() << "no engine at " << TALVEK_ENGINE_BIN;
    start_display();
    start_host(TALVEK_STUDIO_BIN, display_->name());
    int engine = wait_for_ready_engine();
    ASSERT_GT(engine, 0);
    // The engine's parent must be the host itself.
    EXPECT_EQ(parent_of(engine), host_->pid());
    EXPECT_TRUE(fs::exists(data_dir() + "/talvek.db")) << "the engine keeps its store there";

    // The window facts are read only after the page has loaded, and the window is found by its
    // title.
    ASSERT_TRUE(wait_for_probe(probe(), "page-loaded", kStartLimit)) << dump_events();
    std::optional<WindowFacts> window = find_window(display_->name(), "Talvek V Studio");
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->width, 1440);
    EXPECT_EQ(window->height, 900);
    EXPECT_EQ(window->min_width, 1280);
    EXPECT_EQ(window->min_height, 800);
    EXPECT_TRUE(window->decorations_off);
    EXPECT_EQ(window->role, "main");

    if (studio_embedded()) {
        // The whole chain: on a fresh data folder the studio creates the reference project
        // through the engine, then draws it.
        auto deadline = Clock::now() + kStartLimit;
        std::vector<std::string> titles;
        // Rereads the store every 200 ms until any title appears, then requires exactly one.
        while (titles.empty() && Clock::now() < deadline) {
            titles = stored_project_titles(data_dir() + "/talvek.db");
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_EQ(titles.size(), 1u) << dump_events();
        EXPECT_EQ(titles[0].rfind("Autoware AEB", 0), 0u) << titles[0];
        std::this_thread::sleep_for(4s); // layout and the canvas's first framing
    } else {
        std::cout << "[ NOTE     ] the embedded desktop page is not the studio's yet; "
                     "the project-creation chain is not checked\n";
        std::this_thread::sleep_for(2s);
    }
    // Writing the request file asks for a snapshot. The check waits for the host to report one at
    // 1440x900 and then takes window.png.
    std::ofstream(probe() + "/snapshot-request") << "window\n";
    ASSERT_TRUE(wait_for_probe(probe(), "snapshot 1440x900", 30s)) << dump_events();
    fs::create_directories(TALVEK_ARTIFACTS_DIR);
    // Copied out of the test folder before TearDown removes it.
    fs::copy_file(probe() + "/window.png",
                  std::string(TALVEK_ARTIFACTS_DIR) + "/host-desktop-window.png",
                  fs::copy_options::overwrite_existing);

    // Timing starts before the close request, so the six-second bound covers the whole shutdown.
    auto closed_at = Clock::now();
    ASSERT_TRUE(request_close(display_->name(), window->id));
    std::optional<int> status = host_->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "host still running after close\n" << dump_events();
    EXPECT_EQ(*status, 0);
    // Before the six seconds after which the host would kill an engine deaf to "shutdown".
    EXPECT_LT(Clock::now() - closed_at, 6s);
    // With a 0 ms limit, wait_for_probe still reads the events once, so these are single looks.
    auto sent = wait_for_probe(probe(), "shutdown-sent", 0ms);
    auto exited = wait_for_probe(probe(), "engine-exited ", 0ms);
    ASSERT_TRUE(sent && exited) << dump_events();
    EXPECT_EQ(exited->text, "engine-exited 0") << "the engine ended by itself, not killed";
    // The probe's own timestamps order the shutdown request before the engine's exit.
    EXPECT_LE(sent->time_ns, exited->time_ns);
    EXPECT_FALSE(process_alive(engine));
}

TEST_F(DesktopSmoke, KillingTheHostTakesTheEngineWithIt) {
    if (!engine_present())
        GTEST_SKIP() << "no engine at " << TALVEK_ENGINE_BIN;
    start_display();
    start_host(TALVEK_STUDIO_BIN, display_->name());
    int engine = wait_for_ready_engine();
    ASSERT_GT(engine, 0);
    // SIGKILL gives the host no chance to run its shutdown, so the engine's end must not depend on
    // it.
    host_->signal(SIGKILL);
    ASSERT_TRUE(host_->wait_for_exit(5s).has_value());
    auto killed_at = Clock::now();
    // Checks every 10 ms for at most one second.
    while (process_alive(engine) && Clock::now() - killed_at < 1s)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(process_alive(engine)) << "engine survived its host by more than a second";
}

TEST_F(DesktopSmoke, WithoutADisplayTheHostStopsWithTheFatalMessageAndNoEngine) {
    // An empty display unsets DISPLAY and GDK_BACKEND, so the host has no display at all.
    start_host(TALVEK_STUDIO_BIN, "");
    std::optional<int> status = host_->wait_for_exit(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    std::ifstream err(folder_ + "/host.err");
    std::string text(std::istreambuf_iterator<char>(err), {});
    EXPECT_NE(text.find("Talvek V Studio could not initialize WebView2"), std::string::npos)
        << text;
    EXPECT_FALSE(wait_for_probe(probe(), "engine-started", 0ms).has_value());
    // No data folder shows nothing created one before the host stopped.
    EXPECT_FALSE(fs::exists(data_dir()));
}

TEST_F(DesktopSmoke, WithoutAnEngineTheWindowStillOpensWithTheFailure) {
    // A host with its web view but no engine beside it.
    fs::create_directories(folder_ + "/bin");
    // Only the host and its web view module are copied to the new folder.
    fs::copy_file(TALVEK_STUDIO_BIN, folder_ + "/bin/talvek-studio");
    fs::copy_file(TALVEK_WEB_VIEW_MODULE, folder_ + "/bin/talvek-studio-webview.so");
    start_display();
    start_host(folder_ + "/bin/talvek-studio", display_->name());
    // The engine failure must be reported, and the window must still become visible afterwards.
    auto failed = wait_for_probe(probe(), "connection failed", kStartLimit);
    ASSERT_TRUE(failed.has_value()) << dump_events();
    ASSERT_TRUE(wait_for_probe(probe(), "window-visible", kStartLimit)) << dump_events();
    EXPECT_TRUE(find_window(display_->name(), "Talvek V Studio").has_value());
    host_->signal(SIGTERM); // the same exit path as closing the window
    std::optional<int> status = host_->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

TEST_F(DesktopSmoke, ADamagedStoreIsNamedOnThePageAndLeftAsItWas) {
    if (!engine_present())
        GTEST_SKIP() << "no engine at " << TALVEK_ENGINE_BIN;
    if (!studio_embedded())
        GTEST_SKIP() << "the studio's pages are not embedded; build the frontend first";
    fs::create_directories(data_dir());
    const std::string store = data_dir() + "/talvek.db";
    // 256 KiB of a single repeated byte.
    const std::string junk(256 * 1024, '\x5a'); // not a database at all
    std::ofstream(store, std::ios::binary) << junk;
    start_display();
    start_host(TALVEK_STUDIO_BIN, display_->name());
    // The prefix includes the reason, so a failure for any other reason keeps waiting until the
    // limit.
    auto failed = wait_for_probe(probe(), "connection failed - reason=store_damaged", kStartLimit);
    ASSERT_TRUE(failed.has_value()) << dump_events();
    // The page shows the store's own message, naming the file, not "engine stopped".
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    bool shown = false;
    // The events are reread every 100 ms. shown stays true once any page-status line contains the
    // store's path.
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        for (const ProbeEvent& event : probe_events(probe()))
            shown = shown || (event.text.rfind("page-status ", 0) == 0 &&
                              event.text.find(store) != std::string::npos);
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(shown) << dump_events();
    std::ifstream in(store, std::ios::binary);
    // A byte-for-byte comparison shows the store file was left unchanged.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk) << "written into";
    host_->signal(SIGTERM);
    std::optional<int> status = host_->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

TEST_F(DesktopSmoke, WithoutTheWebViewTheHostStopsWithTheFatalMessageAndNoEngine) {
    if (!engine_present())
        GTEST_SKIP() << "no engine at " << TALVEK_ENGINE_BIN;
    // A host and engine with no web view module beside them: a display, but no web view runtime.
    fs::create_directories(folder_ + "/bin");
    fs::copy_file(TALVEK_STUDIO_BIN, folder_ + "/bin/talvek-studio");
    // The host and the engine are copied without the web view module.
    fs::copy_file(TALVEK_ENGINE_BIN, folder_ + "/bin/talvek-engine");
    start_display();
    start_host(folder_ + "/bin/talvek-studio", display_->name());
    std::optional<int> status = host_->wait_for_exit(kStartLimit);
    ASSERT_TRUE(status.has_value()) << dump_events();
    EXPECT_NE(*status, 0);
    std::ifstream err(folder_ + "/host.err");
    std::string text(std::istreambuf_iterator<char>(err), {});
    EXPECT_NE(text.find("Talvek V Studio could not initialize WebView2"), std::string::npos)
        << text;
    EXPECT_FALSE(wait_for_probe(probe(), "engine-started", 0ms).has_value()) << dump_events();
    // Neither the engine nor the window may have started before the fatal stop.
    EXPECT_FALSE(wait_for_probe(probe(), "window-visible", 0ms).has_value()) << dump_events();
    EXPECT_FALSE(fs::exists(data_dir()));
}

} // namespace
} // namespace talvek::host_testing
