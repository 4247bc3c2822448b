// The boundary between the window and its web view. The web view lives in a module of its own,
// loaded on a thread of its own while GTK starts: WebKitGTK and the hundred libraries it brings
// cost more start-up time than the rest of the host together.
#pragma once

#include "documents/document_server.hpp"

#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <string>

namespace talvek {

inline constexpr const char* kAppOrigin = "talvek://app";

// What the web view asks of the host. Every hook runs on the GTK main loop.
struct WebViewHooks {
    std::string start_uri;
    std::string bridge_script;   // injected into the top frame at document start
    std::string message_handler; // name of the script message handler the script posts to
    std::function<Result<ServedDocument>(const std::string& path)> serve;
    // A bridge request (JSON text) from the page at `page_uri`; returns the reply as JSON text.
    std::function<std::string(const std::string& page_uri, const std::string& request)> answer;
    std::function<void(const std::string& event)> report; // load and process events
    // Instrumentation only: when set, injected into the top frame at document end with a
    // message handler named kProbeHandler whose text messages go to `report`.
    std::string probe_script;
};

inline constexpr const char* kProbeHandler = "talvekProbe";

class WebView {
  public:
    virtual ~WebView() = default;
    // The view's widget, floating until the window takes it.
    virtual GtkWidget* widget() = 0;
    // Saves what is on screen as PNG, then reports "snapshot WxH" or "snapshot-failed …".
    virtual void save_snapshot(const std::string& png_path) = 0;
};

// The module's one entry point. `hooks` must outlive the view.
using CreateWebView = WebView* (*)(const WebViewHooks* hooks);
inline constexpr const char* kCreateWebViewSymbol = "talvek_create_web_view";
inline constexpr const char* kWebViewModuleFile = "talvek-studio-webview.so";

// Loads the module from the folder of the running executable. Fails with a message when the
// module is missing or is not ours.
Result<CreateWebView> load_web_view_module();

} // namespace talvek
