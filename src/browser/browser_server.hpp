// Browser window mode: the embedded documents on http://127.0.0.1:<port> under the same
// policy, with the command bridge at POST /__host/invoke behind the launch session.
#pragma once

#include "browser/document_answers.hpp"
#include "browser/launch_session.hpp"
#include "core/result.hpp"
#include "documents/document_table.hpp"
#include "supervisor/engine_connection.hpp"

#include <memory>
#include <string>

namespace talvek::net {
class HttpServer;
struct Request;
struct Response;
struct HeadVerdict;
} // namespace talvek::net

namespace talvek {

inline constexpr const char* kBridgeScriptPath = "/__host/bridge.js";
inline constexpr const char* kInvokePath = "/__host/invoke";

class BrowserWindowServer {
  public:
    BrowserWindowServer(const DocumentTable& documents, const ConnectionSource& engine);
    ~BrowserWindowServer();

    // Listens on 127.0.0.1 (port 0: any free port). Fails when the port cannot be bound or no
    // random launch key can be made.
    Status start(int port);
    // Lets answers under way finish briefly, then joins the server's threads.
    void stop();

    int port() const { return port_; }
    // http://127.0.0.1:<port>/desktop/?launch_key=<64 hex digits>
    std::string launch_url() const;

  private:
    net::HeadVerdict check_head(const net::Request& head) const;
    void handle(net::Request& request, net::Response& response);
    void answer_document(const net::Request& request, net::Response& response);

    const ConnectionSource& engine_;
    DocumentAnswers documents_;
    std::unique_ptr<net::HttpServer> server_;
    std::unique_ptr<LaunchSession> session_;
    int port_ = 0;
};

} // namespace talvek
