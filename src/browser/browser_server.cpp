#include "browser/browser_server.hpp"

#include "bridge/command_bridge.hpp"
#include "documents/document_server.hpp"

#include <cctype>
#include <httplib.h>

namespace talvek {
namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kFetchTransport = R"JS((request) =>
    fetch("/__host/invoke", {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(request),
    }).then((response) => response.json()))JS";

// Where to send the browser after the key exchange: the same page, but never another site.
std::string same_site_location(const std::string& path) {
    bool plain = !path.empty() && path.front() == '/' && path.compare(0, 2, "//") != 0;
    for (char c : path) {
        bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' ||
                       c == '-' || c == '_';
        plain = plain && allowed;
    }
    return plain ? path : "/desktop/";
}

void refuse(httplib::Response& response, const std::string& why) {
    response.status = 403;
    response.set_content(R"({"ok":false,"error":")" + why + "\"}", kJson);
}

} // namespace

std::string with_bridge_script(const std::string& html) {
    const std::string tag = std::string("<script src=\"") + kBridgeScriptPath + "\"></script>";
    std::size_t head = html.find("<head");
    if (head != std::string::npos) {
        std::size_t end = html.find('>', head);
        if (end != std::string::npos)
            return html.substr(0, end + 1) + tag + html.substr(end + 1);
    }
    return tag + html;
}

BrowserWindowServer::BrowserWindowServer(const DocumentTable& documents,
                                         const ConnectionSource& engine)
    : documents_(documents), engine_(engine), server_(std::make_unique<httplib::Server>()) {}

BrowserWindowServer::~BrowserWindowServer() {
    stop();
}

void BrowserWindowServer::install_routes() {
    server_->Get(kBridgeScriptPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(bridge_script(kFetchTransport), "text/javascript; charset=utf-8");
    });

    server_->Post(
        kInvokePath, [this](const httplib::Request& request, httplib::Response& response) {
            if (!session_->host_allowed(request.get_header_value("Host")))
                return refuse(response, "host not allowed");
            if (!session_->cookie_allowed(request.get_header_value("Cookie")))
                return refuse(response, "no launch session; open the URL printed by talvek-studio");
            response.set_content(dispatch_command(request.body, engine_, nullptr), kJson);
        });

    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("launch_key")) {
            std::optional<std::string> cookie =
                session_->redeem(request.get_param_value("launch_key"));
            if (!cookie) {
                response.status = 403;
                response.set_content("This launch link was already used or is not valid. "
                                     "Start talvek-studio --browser again for a new one.\n",
                                     "text/plain; charset=utf-8");
                return;
            }
            // Drop the key from the address bar and history.
            response.status = 303;
            response.set_header("Set-Cookie", *cookie);
            response.set_header("Location", same_site_location(request.path));
            response.set_header("Cache-Control", "no-store");
            return;
        }
        Result<ServedDocument> served = serve_document(documents_, request.path);
        if (!served) {
            response.status = served.code() == ErrorCode::not_found ? 404 : 500;
            response.set_content(served.error().message, "text/plain; charset=utf-8");
            return;
        }
        ServedDocument& document = served.value();
        if (document.content_security_policy) {
            response.set_header("Content-Security-Policy", *document.content_security_policy);
            response.set_header("Cache-Control", "no-store");
            response.set_content(with_bridge_script(document.body), document.media_type.c_str());
        } else {
            response.set_content(std::move(document.body), document.media_type.c_str());
        }
    });
}

Status BrowserWindowServer::start(int port) {
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            return make_error(ErrorCode::bind, "cannot listen on 127.0.0.1");
    } else {
        if (!server_->bind_to_port("127.0.0.1", port))
            return make_error(ErrorCode::bind,
                              "cannot listen on 127.0.0.1:" + std::to_string(port));
        port_ = port;
    }
    Result<LaunchSession> session = LaunchSession::create(port_);
    if (!session)
        return session.error();
    session_ = std::make_unique<LaunchSession>(std::move(session.value()));
    install_routes();
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    return ok_status();
}

void BrowserWindowServer::stop() {
    if (server_)
        server_->stop();
    if (listener_.joinable())
        listener_.join();
}

std::string BrowserWindowServer::launch_url() const {
    return "http://127.0.0.1:" + std::to_string(port_) +
           "/desktop/?launch_key=" + session_->launch_key();
}

} // namespace talvek
