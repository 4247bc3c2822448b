#include "platform/desktop_shell.hpp"

#include "app/app_identity.hpp"
#include "bridge/command_bridge.hpp"
#include "platform/web_view_module.hpp"

#include <csignal>
#include <future>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>

namespace talvek {
namespace {

constexpr int kStartWidth = 1440;
constexpr int kStartHeight = 900;
constexpr int kMinWidth = 1280;
constexpr int kMinHeight = 800;
constexpr const char* kStartPage = "talvek://app/desktop/";
constexpr const char* kMessageHandler = "talvekHost";
// What the user waits for: the studio's canvas marking itself ready, told to the probe once;
// and each new text of the page's engine status panel, so tests see what the user reads.
constexpr const char* kPageProbe = R"js((() => {
  const post = (text) => window.webkit.messageHandlers.talvekProbe.postMessage(text);
  let canvasTold = false;
  let statusSaid = null;
  const look = () => {
    const status = document.querySelector('[data-testid="desktop-status"] p');
    if (status !== null && status.textContent !== statusSaid) {
      statusSaid = status.textContent;
      post("page-status " + statusSaid);
    }
    if (!canvasTold && document.querySelector('[data-canvas-ready="true"]') !== null) {
      canvasTold = true;
      post("canvas-ready");
      post(timeline());
    }
  };
  // The page's own account of the wait, in milliseconds after its time origin: navigation,
  // every fetch (start-end) and the page's performance marks.
  const timeline = () => {
    const parts = [];
    const at = (name, ms) => parts.push(name + "=" + ms.toFixed(1));
    const nav = performance.getEntriesByType("navigation")[0];
    if (nav !== undefined) {
      at("nav-response-end", nav.responseEnd);
      at("nav-dom-interactive", nav.domInteractive);
      at("nav-load-event", nav.loadEventStart);
    }
    for (const entry of performance.getEntriesByType("resource")) {
      const name = entry.name.replace(location.origin, "");
      parts.push("fetch:" + name + "=" + entry.startTime.toFixed(1) + "-" + entry.responseEnd.toFixed(1));
    }
    for (const mark of performance.getEntriesByType("mark")) at("mark:" + mark.name, mark.startTime);
    for (const paint of performance.getEntriesByType("paint")) at("paint:" + paint.name, paint.startTime);
    return "page-timeline origin-ms=" + performance.timeOrigin.toFixed(1) + " " + parts.join(" ");
  };
  look();
  new MutationObserver(look).observe(document.documentElement, {
    subtree: true, childList: true, characterData: true,
    attributes: true, attributeFilter: ["data-canvas-ready"],
  });
})();)js";

struct PrimaryPress {
    guint button = 0;
    gint x_root = 0;
    gint y_root = 0;
    guint32 time = 0;
};

class DesktopShell final : public WindowControls {
  public:
    DesktopShell(EngineSupervisor& supervisor, const DocumentTable& documents, Probe* probe,
                 CreateWebView create_web_view)
        : supervisor_(supervisor), documents_(documents), probe_(probe),
          create_web_view_(create_web_view) {}

    int run();
    Status perform(WindowOperation operation) override;

  private:
    void build_window();
    void run_setup_hook();
    void attach_web_view();
    WebViewHooks web_view_hooks();
    void request_exit(std::optional<int> exit_code);
    void close_window();
    std::string answer_bridge(const std::string& page_uri, const std::string& request);
    void report(const std::string& event) const;

    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_stop_signal(gpointer self);
    static gboolean on_snapshot_poll(gpointer self);

    EngineSupervisor& supervisor_;
    const DocumentTable& documents_;
    Probe* probe_;
    CreateWebView create_web_view_;
    GtkWidget* window_ = nullptr;
    WebViewHooks hooks_;
    std::unique_ptr<WebView> view_;
    PrimaryPress press_;
    bool mapped_once_ = false;
    int exit_code_ = 0;
};

// The theme is the costliest part of the first window; it is parsed once, already dark.
void prepare_dark_theme() {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    // The page's own background, so nothing white shows before the first paint.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window#main { background-color: #04060A; }", -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

void DesktopShell::build_window() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_widget_set_name(window_, identity::kMainWindowLabel);
    gtk_window_set_role(window, identity::kMainWindowLabel);
    gtk_window_set_title(window, identity::kProductName);
    gtk_window_set_default_size(window, kStartWidth, kStartHeight);
    GdkGeometry minimum{};
    minimum.min_width = kMinWidth;
    minimum.min_height = kMinHeight;
    gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_window_set_decorated(window, FALSE); // the desktop page draws the title bar
    gtk_window_set_resizable(window, TRUE);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(on_map), this);
    gtk_widget_show_all(window_);
    gtk_window_present(window);
}

WebViewHooks DesktopShell::web_view_hooks() {
    WebViewHooks hooks;
    hooks.start_uri = kStartPage;
    hooks.message_handler = kMessageHandler;
    // The reply travels as JSON text: a structured reply would lose the record's key order.
    hooks.bridge_script =
        bridge_script("(request) => window.webkit.messageHandlers." + std::string(kMessageHandler) +
                      ".postMessage(request).then((text) => JSON.parse(text))");
    hooks.serve = [this](const std::string& path) { return serve_document(documents_, path); };
    hooks.answer = [this](const std::string& page_uri, const std::string& request) {
        return answer_bridge(page_uri, request);
    };
    hooks.report = [this](const std::string& event) { report(event); };
    if (probe_ != nullptr)
        hooks.probe_script = kPageProbe;
    return hooks;
}

std::string DesktopShell::answer_bridge(const std::string& page_uri, const std::string& request) {
    // The bridge belongs to our own documents; a page from anywhere else gets nothing.
    if (page_uri.rfind(std::string(kAppOrigin) + "/", 0) != 0)
        return R"({"ok":false,"error":"the command bridge only serves the studio's documents"})";
    return dispatch_command(request, supervisor_, this);
}

void DesktopShell::report(const std::string& event) const {
    if (probe_ != nullptr)
        probe_->event(event);
}

Status DesktopShell::perform(WindowOperation operation) {
    if (window_ == nullptr)
        return make_error(ErrorCode::window, "the window is closed");
    GtkWindow* window = GTK_WINDOW(window_);
    switch (operation) {
    case WindowOperation::start_dragging:
        if (press_.button != 1)
            return make_error(ErrorCode::window, "no primary button press to drag with");
        gtk_window_begin_move_drag(window, static_cast<gint>(press_.button), press_.x_root,
                                   press_.y_root, press_.time);
        press_ = PrimaryPress{};
        return ok_status();
    case WindowOperation::minimize:
        gtk_window_iconify(window);
        return ok_status();
    case WindowOperation::toggle_maximize:
        if (gtk_window_is_maximized(window))
            gtk_window_unmaximize(window);
        else
            gtk_window_maximize(window);
        return ok_status();
    case WindowOperation::close:
        close_window();
        return ok_status();
    }
    return make_error(ErrorCode::window, "unknown window operation");
}

gboolean DesktopShell::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    if (event->type == GDK_BUTTON_PRESS && event->button == 1) {
        shell->press_ = PrimaryPress{event->button, static_cast<gint>(event->x_root),
                                     static_cast<gint>(event->y_root), event->time};
    }
    return FALSE; // the page still gets the press
}

gboolean DesktopShell::on_button_release(GtkWidget*, GdkEventButton*, gpointer self) {
    static_cast<DesktopShell*>(self)->press_ = PrimaryPress{};
    return FALSE;
}

void DesktopShell::close_window() {
    // Like the window manager's close button: the window goes, then the exit request follows.
    if (window_ != nullptr)
        gtk_window_close(GTK_WINDOW(window_));
}

void DesktopShell::on_destroy(GtkWidget*, gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    shell->window_ = nullptr;
    if (shell->probe_ != nullptr)
        shell->probe_->event("window-closed");
    shell->request_exit(std::nullopt);
}

void DesktopShell::request_exit(std::optional<int> exit_code) {
    bool vetoed = supervisor_.on_exit_requested(exit_code, [this](int code) {
        // From the shutdown task's thread: hand the request to the event loop.
        struct Request {
            DesktopShell* shell;
            int code;
        };
        g_idle_add(
            [](gpointer data) -> gboolean {
                auto* request = static_cast<Request*>(data);
                request->shell->request_exit(request->code);
                delete request;
                return G_SOURCE_REMOVE;
            },
            new Request{this, code});
    });
    if (vetoed)
        return;
    exit_code_ = exit_code.value_or(0);
    gtk_main_quit();
}

gboolean DesktopShell::on_map(GtkWidget*, GdkEvent*, gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    if (shell->mapped_once_)
        return FALSE;
    shell->mapped_once_ = true;
    if (shell->probe_ != nullptr)
        shell->probe_->timed_event("window-visible");
    // The dark window is on screen; its web view's processes are now the longest wait before
    // the canvas, so they are launched at once rather than behind the loop's idle work.
    shell->attach_web_view();
    return FALSE;
}

void DesktopShell::attach_web_view() {
    if (window_ == nullptr)
        return;
    hooks_ = web_view_hooks();
    view_.reset(create_web_view_(&hooks_));
    if (probe_ != nullptr)
        probe_->timed_event("web-view-created");
    GtkWidget* widget = view_->widget();
    g_signal_connect(widget, "button-press-event", G_CALLBACK(on_button_press), this);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(on_button_release), this);
    gtk_container_add(GTK_CONTAINER(window_), widget);
    gtk_widget_show(widget);
    gtk_widget_grab_focus(widget);
}

gboolean DesktopShell::on_stop_signal(gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    if (shell->window_ != nullptr)
        shell->close_window();
    else
        shell->request_exit(std::nullopt);
    return G_SOURCE_CONTINUE;
}

// A file rather than a signal: the web view's JavaScript engine claims SIGUSR1 for itself.
gboolean DesktopShell::on_snapshot_poll(gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    std::string request = shell->probe_->folder() + "/snapshot-request";
    if (g_file_test(request.c_str(), G_FILE_TEST_EXISTS)) {
        g_remove(request.c_str());
        if (shell->view_)
            shell->view_->save_snapshot(shell->probe_->folder() + "/window.png");
    }
    return G_SOURCE_CONTINUE;
}

void DesktopShell::run_setup_hook() {
    if (supervisor_.run_setup() != SetupOutcome::fatal)
        return;
    g_printerr("%s: no cryptographic random source for the engine token\n", identity::kProductName);
    exit_code_ = 1;
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
        window_ = nullptr;
    }
    gtk_main_quit();
}

int DesktopShell::run() {
    build_window();
    if (probe_ != nullptr)
        probe_->timed_event("window-built");
    // The engine starts as soon as the loop runs, while the display server maps the window.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer self) -> gboolean {
            static_cast<DesktopShell*>(self)->run_setup_hook();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_unix_signal_add(SIGINT, on_stop_signal, this);
    g_unix_signal_add(SIGTERM, on_stop_signal, this);
    if (probe_ != nullptr)
        g_timeout_add(100, on_snapshot_poll, this);
    gtk_main();
    return exit_code_;
}

// What gtk_init_check does after parsing its arguments.
bool open_default_display() {
    if (gdk_display_get_default() != nullptr)
        return true;
    GdkDisplay* display = gdk_display_open(gdk_get_display_arg_name());
    if (display == nullptr)
        return false;
    if (gdk_display_get_default() == nullptr)
        gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    return true;
}

} // namespace

Result<CreateWebView> start_desktop_toolkit(int* argc, char*** argv) {
    g_set_prgname(identity::kBundleId);
    // The window itself never draws with OpenGL, but GDK probes for it while opening the
    // display, and that probe loads the whole Mesa and LLVM stack: most of GTK's start-up. The
    // setting is read once here and taken back before any web view exists, so the web view's
    // processes still get OpenGL. A user's own GDK_GL choice is left alone.
    const bool probe_skipped =
        g_getenv("GDK_GL") == nullptr && g_setenv("GDK_GL", "disable", FALSE);
    // GTK's argument parsing briefly takes GModule's lock, which the web view's load holds
    // throughout; done first, it never waits for that load.
    if (gtk_parse_args(argc, argv) == FALSE) {
        if (probe_skipped)
            g_unsetenv("GDK_GL");
        return make_error(ErrorCode::display, "cannot parse the window toolkit's arguments");
    }
    // WebKitGTK loads while the display opens, and before any window or engine: without a
    // web view neither may appear. The loader starts after the environment changes above
    // and ends before they are undone, so the two threads never write the environment while
    // the other reads it.
    std::future<Result<CreateWebView>> web_view =
        std::async(std::launch::async, load_web_view_module);
    const bool started = open_default_display();
    if (started)
        prepare_dark_theme(); // while the module may still be loading
    Result<CreateWebView> create = web_view.get();
    if (probe_skipped)
        g_unsetenv("GDK_GL");
    if (!started)
        return make_error(ErrorCode::display, "cannot open a display for the window");
    return create;
}

int run_desktop_shell(EngineSupervisor& supervisor, const DocumentTable& documents, Probe* probe,
                      CreateWebView create_web_view) {
    DesktopShell shell(supervisor, documents, probe, create_web_view);
    return shell.run();
}

} // namespace talvek
