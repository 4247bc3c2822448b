// Small helpers for speaking JSON to a running engine.
#pragma once

#include "test/engine_process.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::test {

struct Reply {
    int status = 0; // 0: no HTTP answer at all
    nlohmann::json body;
    std::string raw; // without an answer: what went wrong on the way
    httplib::Headers headers;
    std::string header(const std::string& name) const;
};

Reply get(httplib::Client& client, const std::string& path);
Reply post(httplib::Client& client, const std::string& path, const nlohmann::json& body);
Reply post_text(httplib::Client& client, const std::string& path, const std::string& body);

// A reference graph from the analysis fixtures ("pump-review", "openpilot-aeb-asil-d").
nlohmann::json reference_graph(const std::string& name);

// Creates a project and commits `graph` as its first snapshot; returns {project, snapshot}.
struct ImportedProject {
    std::string project_id;
    nlohmann::json snapshot;
};
ImportedProject create_with_snapshot(httplib::Client& client, const nlohmann::json& graph);

// Sends raw bytes and returns what came back within `wait` (for framing and size limits).
std::string raw_exchange(int port, const std::string& request, int wait_ms = 1000);
// The two halves of raw_exchange: a connected socket (-1 on failure), and one exchange on it
// that closes the socket afterwards.
int connect_loopback(int port);
std::string exchange_on(int fd, const std::string& request, int wait_ms = 1000);

} // namespace talvek::test
