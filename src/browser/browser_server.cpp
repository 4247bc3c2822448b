/*
 * Serves browser window mode over HTTP. Each request's head is checked first, then handle routes
 * it: POST to the invoke path goes to the command bridge, GET of the bridge script path gets the
 * fetch-based bridge script, and any other GET is answered from the embedded documents. start
 * binds, then creates the launch session for the bound port before serving. A GET carrying
 * launch_key trades that key for the session cookie and a redirect.
 */
#include "browser/browser_server.hpp"

#include "bridge/command_bridge.hpp"
#include "net/http_server.hpp"

#include <cctype>

namespace talvek {
namespace {

constexpr const char* kJson = "application/json";
// Only the invoke path may send a body, up to this many bytes (1 MiB); every other path gets a
// body limit of zero.
constexpr std::size_t kInvokeBodyLimit = 1u << 20; // a bridge command is a few hundred bytes
// Passed to bridge_script as the transport: it posts the request object as JSON with same-origin
// cookies and resolves to the parsed reply object.
constexpr const char* kFetchTransport = R"JS((request) =>
    fetch("/__host/invoke", {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(request),
    }).then((response) => response.json()))JS";

// Where to send the browser after the key exchange: the same page, but never another site.
std::string same_site_location(const std::string& path) {
    // A path is kept only when it is absolute, does not start with "//" (which a browser reads as
    // another host), and uses only letters, digits, '/', '.', '-' and '_'. For example, "//other"
    // or "/a b" becomes "/desktop/".
    bool plain = !path.empty() && path.front() == '/' && path.compare(0, 2, "//") != 0;
    for (char c : path) {
        bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' ||
                       c == '-' || c == '_';
        plain = plain && allowed;
    }
    return plain ? path : "/desktop/";
}

net::Response refusal(const std::string& why) {
    net::Response response;
    response.status = 403;
    response.set_body(R"({"ok":false,"error":")" + why + "\"}", kJson);
    return response;
}

net::Response plain_text(int status, std::string text) {
    net::Response response;
    response.status = status;
    response.set_body(std::move(text), "text/plain; charset=utf-8");
    return response;
}

net::Response framing_error(int status) {
    return plain_text(status, "request refused (" + std::to_string(status) + ")\n");
}

net::ServerLimits browser_limits() {
    net::ServerLimits limits;
    limits.io_threads = 1;
    limits.worker_threads = 4;
    return limits;
}

} // namespace

BrowserWindowServer::BrowserWindowServer(const DocumentTable& documents,
                                         const ConnectionSource& engine)
    : engine_(engine), documents_(documents) {}

BrowserWindowServer::~BrowserWindowServer() {
    stop();
}

// The bridge is refused on its head alone: without the right Host and cookie not one byte of
// its body is read.
net::HeadVerdict BrowserWindowServer::check_head(const net::Request& head) const {
    // Paths other than the bridge pass without any session check, but they may not send a body.
    if (head.path != kInvokePath)
        return net::HeadVerdict::read_body(0);
    if (!session_->host_allowed(head.header("Host")))
        return net::HeadVerdict::refuse(refusal("host not allowed"));
    if (!session_->cookie_allowed(head.header("Cookie")))
        return net::HeadVerdict::refuse(
            refusal("no launch session; open the URL printed by talvek-studio"));
    return net::HeadVerdict::read_body(kInvokeBodyLimit);
}

void BrowserWindowServer::handle(net::Request& request, net::Response& response) {
    // No WindowControls is passed, as there is no window in this mode.
    if (request.method == "POST" && request.path == kInvokePath)
        return response.set_body(dispatch_command(request.body, engine_, nullptr), kJson);
    if (request.method != "GET") {
        response = plain_text(405, "method not allowed\n");
        return;
    }
    if (request.path == kBridgeScriptPath)
        return response.set_body(bridge_script(kFetchTransport), "text/javascript; charset=utf-8");
    answer_document(request, response);
}

void BrowserWindowServer::answer_document(const net::Request& request, net::Response& response) {
    std::string key;
    if (request.query_value("launch_key", key)) {
        std::optional<std::string> cookie = session_->redeem(key);
        if (!cookie) {
            response = plain_text(403, "This launch link was already used or is not valid. "
                                       "Start talvek-studio --browser again for a new one.\n");
            return;
        }
        // Drop the key from the address bar and history.
        response.status = 303;
        response.set_header("Set-Cookie", *cookie);
        response.set_header("Location", same_site_location(request.path));
        response.set_header("Cache-Control", "no-store");
        return;
    }
    Result<DocumentAnswer> found =
        documents_.answer(request.path, accepts_brotli(request.header("Accept-Encoding")));
    if (!found) {
        // A not_found from the table becomes 404; any other error, such as a corrupt entry,
        // becomes 500 with the error text as the body.
        response = plain_text(found.code() == ErrorCode::not_found ? 404 : 500, found.error().message);
        return;
    }
    DocumentAnswer& document = found.value();
    // Only pages carry a policy, so only pages are marked no-store.
    if (document.content_security_policy) {
        response.set_header("Content-Security-Policy", *document.content_security_policy);
        response.set_header("Cache-Control", "no-store");
    }
    if (document.brotli)
        response.set_header("Content-Encoding", "br");
    // Sent on every document answer, because the same path is answered compressed or plain
    // depending on the request's Accept-Encoding.
    response.set_header("Vary", "Accept-Encoding");
    response.set_body(std::string(document.body), document.media_type);
}

Status BrowserWindowServer::start(int port) {
    server_ = std::make_unique<net::HttpServer>(
        browser_limits(),
        net::ServerHandlers{[this](const net::Request& head) { return check_head(head); },
                            [this](net::Request& req, net::Response& res) { handle(req, res); },
                            framing_error});
    std::string error;
    // Port 0 binds any free port, and the port actually bound is kept; a result of zero or less
    // means the bind failed.
    port_ = server_->bind(port, error);
    if (port_ <= 0)
        return make_error(ErrorCode::bind, error);
    // The session names the bound port, and exists before the first request is read.
    Result<LaunchSession> session = LaunchSession::create(port_);
    if (!session)
        return session.error();
    session_ = std::make_unique<LaunchSession>(std::move(session.value()));
    server_->serve();
    return ok_status();
}

void BrowserWindowServer::stop() {
    // Does nothing when start never created a server.
    if (server_)
        server_->stop(std::chrono::milliseconds(500));
}

std::string BrowserWindowServer::launch_url() const {
    // Needs a successful start, because it reads session_, which start sets only after binding.
    return "http://127.0.0.1:" + std::to_string(port_) +
           "/desktop/?launch_key=" + session_->launch_key();
}

} // namespace talvek
