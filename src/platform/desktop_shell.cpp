#include "platform/desktop_shell.hpp"

#include "bridge/command_bridge.hpp"
#include "core/app_identity.hpp"
#include "platform/document_scheme.hpp"

#include <csignal>
#include <cstring>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <webkit2/webkit2.h>

namespace talvek {
namespace {

constexpr int kStartWidth = 1440;
constexpr int kStartHeight = 900;
constexpr int kMinWidth = 1280;
constexpr int kMinHeight = 800;
constexpr const char* kStartPage = "talvek://app/desktop/";
constexpr const char* kMessageHandler = "talvekHost";

struct PrimaryPress {
    guint button = 0;
    gint x_root = 0;
    gint y_root = 0;
    guint32 time = 0;
};

class DesktopShell final : public WindowControls {
  public:
    DesktopShell(EngineSupervisor& supervisor, const DocumentTable& documents, Probe* probe)
        : supervisor_(supervisor), documents_(documents), probe_(probe) {}

    int run();
    Status perform(WindowOperation operation) override;

  private:
    void build_window();
    void attach_web_view();
    WebKitWebView* build_web_view();
    void request_exit(std::optional<int> exit_code);
    void close_window();
    std::string answer_bridge(JSCValue* message);
    void take_snapshot();

    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                   gpointer self);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self);
    static gboolean on_stop_signal(gpointer self);
    static gboolean on_snapshot_poll(gpointer self);

    EngineSupervisor& supervisor_;
    const DocumentTable& documents_;
    Probe* probe_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    PrimaryPress press_;
    bool mapped_once_ = false;
    int exit_code_ = 0;
};

void DesktopShell::build_window() {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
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

    // The page's own background, so nothing white shows before the first paint.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window#main { background-color: #04060A; }", -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(on_map), this);
    gtk_widget_show_all(window_);
    gtk_window_present(window);
}

WebKitWebView* DesktopShell::build_web_view() {
    WebKitWebContext* context = webkit_web_context_get_default();
    register_document_scheme(context, documents_);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The reply travels as JSON text: a structured reply would lose the record's key order.
    std::string script =
        bridge_script("(request) => window.webkit.messageHandlers." + std::string(kMessageHandler) +
                      ".postMessage(request).then((text) => JSON.parse(text))");
    WebKitUserScript* bridge =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler,
                                                                           nullptr);
    g_signal_connect(
        content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
        G_CALLBACK(on_bridge_message), this);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, nullptr));
    g_object_unref(content);
    GdkRGBA background{4.0 / 255.0, 6.0 / 255.0, 10.0 / 255.0, 1.0};
    webkit_web_view_set_background_color(view, &background);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), this);
    g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    webkit_web_view_load_uri(view, kStartPage);
    return view;
}

std::string DesktopShell::answer_bridge(JSCValue* message) {
    // The bridge belongs to our own documents; a page from anywhere else gets nothing.
    const char* uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
    std::string origin = std::string(kAppOrigin) + "/";
    if (uri == nullptr || std::strncmp(uri, origin.c_str(), origin.size()) != 0)
        return R"({"ok":false,"error":"the command bridge only serves the studio's documents"})";
    char* json = jsc_value_to_json(message, 0);
    std::string reply = dispatch_command(json != nullptr ? json : "", supervisor_, this);
    g_free(json);
    return reply;
}

gboolean DesktopShell::on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                         WebKitScriptMessageReply* reply, gpointer self) {
    std::string answer = static_cast<DesktopShell*>(self)->answer_bridge(message);
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), answer.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    return TRUE;
}

Status DesktopShell::perform(WindowOperation operation) {
    if (window_ == nullptr)
        return make_error("window", "the window is closed");
    GtkWindow* window = GTK_WINDOW(window_);
    switch (operation) {
    case WindowOperation::start_dragging:
        if (press_.button != 1)
            return make_error("window", "no primary button press to drag with");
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
    return make_error("window", "unknown window operation");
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
    shell->view_ = nullptr;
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
    // The web view's start-up is the slow part; the dark window is already on screen.
    g_idle_add(
        [](gpointer data) -> gboolean {
            static_cast<DesktopShell*>(data)->attach_web_view();
            return G_SOURCE_REMOVE;
        },
        shell);
    return FALSE;
}

void DesktopShell::attach_web_view() {
    if (window_ == nullptr)
        return;
    view_ = build_web_view();
    if (probe_ != nullptr)
        probe_->event("web-view-created");
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void DesktopShell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    if (event == WEBKIT_LOAD_FINISHED && shell->probe_ != nullptr)
        shell->probe_->event("page-loaded");
}

gboolean DesktopShell::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                      gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    if (shell->probe_ != nullptr)
        shell->probe_->event(std::string("page-failed ") + (uri ? uri : "") + " " +
                             (error ? error->message : ""));
    return FALSE;
}

void DesktopShell::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                             gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    if (shell->probe_ != nullptr)
        shell->probe_->event("web-process-terminated");
}

gboolean DesktopShell::on_stop_signal(gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    if (shell->window_ != nullptr)
        shell->close_window();
    else
        shell->request_exit(std::nullopt);
    return G_SOURCE_CONTINUE;
}

void DesktopShell::take_snapshot() {
    if (view_ == nullptr || probe_ == nullptr)
        return;
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer self) {
            auto* shell = static_cast<DesktopShell*>(self);
            GError* error = nullptr;
            cairo_surface_t* surface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (surface == nullptr) {
                shell->probe_->event(std::string("snapshot-failed ") +
                                     (error ? error->message : ""));
                if (error != nullptr)
                    g_error_free(error);
                return;
            }
            std::string path = shell->probe_->folder() + "/window.png";
            cairo_status_t written = cairo_surface_write_to_png(surface, path.c_str());
            int width = cairo_image_surface_get_width(surface);
            int height = cairo_image_surface_get_height(surface);
            cairo_surface_destroy(surface);
            shell->probe_->event(written == CAIRO_STATUS_SUCCESS
                                     ? "snapshot " + std::to_string(width) + "x" +
                                           std::to_string(height)
                                     : std::string("snapshot-failed write"));
        },
        this);
}

// A file rather than a signal: the web view's JavaScript engine claims SIGUSR1 for itself.
gboolean DesktopShell::on_snapshot_poll(gpointer self) {
    auto* shell = static_cast<DesktopShell*>(self);
    std::string request = shell->probe_->folder() + "/snapshot-request";
    if (g_file_test(request.c_str(), G_FILE_TEST_EXISTS)) {
        g_remove(request.c_str());
        shell->take_snapshot();
    }
    return G_SOURCE_CONTINUE;
}

int DesktopShell::run() {
    // The engine starts first so that its start-up overlaps the window's and the web view's.
    if (supervisor_.run_setup() == SetupOutcome::fatal) {
        g_printerr("%s: no cryptographic random source for the engine token\n",
                   identity::kProductName);
        return 1;
    }
    build_window();
    if (probe_ != nullptr)
        probe_->timed_event("window-built");
    g_unix_signal_add(SIGINT, on_stop_signal, this);
    g_unix_signal_add(SIGTERM, on_stop_signal, this);
    if (probe_ != nullptr)
        g_timeout_add(100, on_snapshot_poll, this);
    gtk_main();
    return exit_code_;
}

} // namespace

bool start_desktop_toolkit(int* argc, char*** argv) {
    g_set_prgname(identity::kBundleId);
    // The window itself never draws with OpenGL, but GDK probes for it while opening the
    // display, and that probe loads the whole Mesa and LLVM stack: most of GTK's start-up. The
    // setting is read once here and taken back at once, so the web view's processes still get
    // OpenGL. A user's own GDK_GL choice is left alone.
    const bool probe_skipped = g_getenv("GDK_GL") == nullptr && g_setenv("GDK_GL", "disable", FALSE);
    const bool started = gtk_init_check(argc, argv) == TRUE;
    if (probe_skipped)
        g_unsetenv("GDK_GL");
    return started;
}

int run_desktop_shell(EngineSupervisor& supervisor, const DocumentTable& documents, Probe* probe) {
    DesktopShell shell(supervisor, documents, probe);
    return shell.run();
}

} // namespace talvek
