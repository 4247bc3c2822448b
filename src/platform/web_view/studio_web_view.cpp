// The studio's WebKitGTK view: the document scheme, the command bridge's script and message
// handler, load and process events, and snapshots. Built into the web view module.
#include "platform/web_view/document_scheme.hpp"
#include "platform/web_view_module.hpp"

#include <string>
#include <webkit2/webkit2.h>

namespace talvek {
namespace {

// Wraps one WebKitWebView built from the hooks and forwards its bridge requests, probe messages,
// load events and snapshot results to the hooks' answer and report functions.
class StudioWebView final : public WebView {
  public:
    explicit StudioWebView(const WebViewHooks& hooks);
    // Balances the g_object_ref_sink in the constructor.
    ~StudioWebView() override { g_object_unref(view_); }

    GtkWidget* widget() override { return GTK_WIDGET(view_); }
    void save_snapshot(const std::string& png_path) override;

  private:
    // report is optional in the hooks; without it, events are dropped.
    void report(const std::string& event) const {
        if (hooks_.report)
            hooks_.report(event);
    }

    static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self);
    static void on_probe_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                 gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                   gpointer self);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self);

    // Held by reference, so the hooks must outlive this view, as the document scheme also
    // requires.
    const WebViewHooks& hooks_;
    WebKitWebView* view_ = nullptr;
    // Kept here because the snapshot callback reads it on completion. A later save_snapshot
    // changes where an earlier, unfinished snapshot is written.
    std::string snapshot_path_;
};

StudioWebView::StudioWebView(const WebViewHooks& hooks) : hooks_(hooks) {
    WebKitWebContext* context = webkit_web_context_get_default();
    // Uses the shared default context, so the scheme handler is registered on it for every view
    // that uses that context.
    register_document_scheme(context, hooks_);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Injected at document start in the top frame only, so the bridge exists before the page's own
    // scripts run.
    WebKitUserScript* bridge =
        webkit_user_script_new(hooks_.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);
    // The signal detail is the handler name, so only messages posted to that handler reach
    // on_bridge_message.
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content, hooks_.message_handler.c_str(), nullptr);
    g_signal_connect(content,
                     ("script-message-with-reply-received::" + hooks_.message_handler).c_str(),
                     G_CALLBACK(on_bridge_message), this);

    // The probe script and its handler exist only when the hooks carry a probe script. It runs at
    // document end, once the page's elements can be queried.
    if (!hooks_.probe_script.empty()) {
        WebKitUserScript* probe = webkit_user_script_new(
            hooks_.probe_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, probe);
        webkit_user_script_unref(probe);
        g_signal_connect(content,
                         (std::string("script-message-received::") + kProbeHandler).c_str(),
                         G_CALLBACK(on_probe_message), this);
        webkit_user_content_manager_register_script_message_handler(content, kProbeHandler);
    }

    // The view takes its own references to the context and the content manager, so the local
    // reference to content can be released just below.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content, nullptr));
    // The new widget starts with a floating reference. Sinking it gives this object a real one,
    // and the window's container adds its own.
    g_object_ref_sink(view_); // ours until the window holds it too
    g_object_unref(content);
    // The same dark colour as the window's CSS, #04060A, so no light background shows before the
    // page paints.
    GdkRGBA background{4.0 / 255.0, 6.0 / 255.0, 10.0 / 255.0, 1.0};
    webkit_web_view_set_background_color(view_, &background);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    // The load starts last, after every signal is connected, so the first load events are already
    // reported.
    webkit_web_view_load_uri(view_, hooks_.start_uri.c_str());
}

gboolean StudioWebView::on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                          WebKitScriptMessageReply* reply, gpointer self) {
    auto* shell = static_cast<StudioWebView*>(self);
    const char* uri = webkit_web_view_get_uri(shell->view_);
    // The message is serialised as compact JSON, with an indent of 0. The page URI lets the answer
    // function refuse pages outside the studio's own documents.
    char* request = jsc_value_to_json(message, 0);
    std::string answer =
        shell->hooks_.answer(uri != nullptr ? uri : "", request != nullptr ? request : "");
    g_free(request);
    // The answer goes back as a JavaScript string, which the page's bridge script parses as JSON.
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), answer.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    // Returning TRUE tells WebKit this handler has given the reply.
    return TRUE;
}

void StudioWebView::on_probe_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                     gpointer self) {
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
    static_cast<StudioWebView*>(self)->report(text != nullptr ? text : "");
    g_free(text);
}

// Other load events, such as redirects, are not reported.
void StudioWebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* shell = static_cast<StudioWebView*>(self);
    if (event == WEBKIT_LOAD_STARTED)
        shell->report("page-load-started");
    else if (event == WEBKIT_LOAD_COMMITTED)
        shell->report("page-committed");
    else if (event == WEBKIT_LOAD_FINISHED)
        shell->report("page-loaded");
}

gboolean StudioWebView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                       gpointer self) {
    static_cast<StudioWebView*>(self)->report(std::string("page-failed ") + (uri ? uri : "") + " " +
                                              (error ? error->message : ""));
    // FALSE lets other handlers and WebKit's default failure handling still run.
    return FALSE;
}

void StudioWebView::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                              gpointer self) {
    static_cast<StudioWebView*>(self)->report("web-process-terminated");
}

void StudioWebView::save_snapshot(const std::string& png_path) {
    snapshot_path_ = png_path;
    // Only the visible region is captured. The callback uses this object, so the view must still
    // exist when the snapshot completes.
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer self) {
            auto* shell = static_cast<StudioWebView*>(self);
            GError* error = nullptr;
            cairo_surface_t* surface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (surface == nullptr) {
                // The failure report carries WebKit's message when one is given; the error is
                // freed here because this callback owns it.
                shell->report(std::string("snapshot-failed ") + (error ? error->message : ""));
                if (error != nullptr)
                    g_error_free(error);
                return;
            }
            cairo_status_t written =
                cairo_surface_write_to_png(surface, shell->snapshot_path_.c_str());
            // The size is read before the surface is destroyed; a 1440 by 900 view reports
            // "snapshot 1440x900".
            int width = cairo_image_surface_get_width(surface);
            int height = cairo_image_surface_get_height(surface);
            cairo_surface_destroy(surface);
            shell->report(written == CAIRO_STATUS_SUCCESS
                              ? "snapshot " + std::to_string(width) + "x" + std::to_string(height)
                              : std::string("snapshot-failed write"));
        },
        this);
}

} // namespace
} // namespace talvek

// Exported with C linkage and default visibility so the host can find this entry point by name in
// the loaded module. The caller owns the returned view, and *hooks must be non-null and outlive
// it.
extern "C" __attribute__((visibility("default"))) talvek::WebView*
talvek_create_web_view(const talvek::WebViewHooks* hooks) {
    return new talvek::StudioWebView(*hooks);
}
