// Browser window mode: the embedded documents on http://127.0.0.1:<port> under the same
// policy, with the command bridge at POST /__host/invoke behind the launch session.
#pragma once

#include "browser/launch_session.hpp"
#include "core/result.hpp"
#include "documents/document_table.hpp"
#include "supervisor/engine_connection.hpp"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace talvek {

inline constexpr const char* kBridgeScriptPath = "/__host/bridge.js";
inline constexpr const char* kInvokePath = "/__host/invoke";

// The HTML page with the bridge script loaded before anything else on it.
std::string with_bridge_script(const std::string& html);

class BrowserWindowServer {
  public:
    BrowserWindowServer(const DocumentTable& documents, const ConnectionSource& engine);
    ~BrowserWindowServer();

    // Listens on 127.0.0.1 (port 0: any free port). Fails when the port cannot be bound or no
    // random launch key can be made.
    Status start(int port);
    void stop();

    int port() const { return port_; }
    // http://127.0.0.1:<port>/desktop/?launch_key=<64 hex digits>
    std::string launch_url() const;

  private:
    void install_routes();

    const DocumentTable& documents_;
    const ConnectionSource& engine_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<LaunchSession> session_;
    std::thread listener_;
    int port_ = 0;
};

} // namespace talvek
