/*
 * Wraps cpp-httplib calls into Reply values that keep status, headers, raw text and parsed JSON,
 * and gives a raw socket path for requests httplib would not send as written. get, post and
 * post_text all go through from(); raw_exchange is connect_loopback followed by exchange_on.
 */
#include "test/api_support.hpp"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvek::test {
namespace {

Reply from(const httplib::Result& result) {
    Reply reply;
    // A failed transport leaves status at 0 and puts httplib's error name in raw, so tests can
    // tell no answer apart from an error status.
    if (!result) {
        reply.raw = httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.raw = result->body;
    reply.headers = result->headers;
    // Parsed without exceptions: a body that is not JSON, an empty one included, yields a
    // discarded value instead of throwing.
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    return reply;
}

} // namespace

std::string Reply::header(const std::string& name) const {
    const auto it = headers.find(name);
    // An absent header reads as the empty string.
    return it == headers.end() ? std::string() : it->second;
}

Reply get(httplib::Client& client, const std::string& path) {
    return from(client.Get(path));
}

Reply post(httplib::Client& client, const std::string& path, const nlohmann::json& body) {
    return post_text(client, path, body.dump());
}

Reply post_text(httplib::Client& client, const std::string& path, const std::string& body) {
    // Any text goes, so tests can send malformed JSON under the JSON content type.
    return from(client.Post(path, body, "application/json"));
}

nlohmann::json reference_graph(const std::string& name) {
    std::ifstream file(std::string(TALVEK_REFERENCE_GRAPHS) + "/" + name + ".json");
    return nlohmann::json::parse(file, nullptr, false);
}

ImportedProject create_with_snapshot(httplib::Client& client, const nlohmann::json& graph) {
    const Reply created = post(client, "/v1/projects", {{"title", "Test"}, {"sector", "general"}});
    ImportedProject out;
    if (created.status != 201)
        return out;
    out.project_id = created.body["project"]["project_id"].get<std::string>();
    // A new project is at revision 1, so the first snapshot expects 1; a failed import leaves
    // snapshot null.
    const Reply imported = post(client, "/v1/projects/" + out.project_id + "/snapshots",
                                {{"expected_revision", 1}, {"graph", graph}});
    if (imported.status == 201)
        out.snapshot = imported.body;
    return out;
}

int connect_loopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string exchange_on(int fd, const std::string& request, int wait_ms) {
    std::string answer;
    (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    pollfd wait{fd, POLLIN, 0};
    char buffer[4096];
    // Each poll waits wait_ms afresh, so the loop ends after that long with no new bytes, on close
    // or error, or on a complete answer.
    while (poll(&wait, 1, wait_ms) > 0) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
        // One complete answer is all these tests look at.
        const auto head_end = answer.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            const auto length_at = answer.find("Content-Length: ");
            if (length_at != std::string::npos && length_at < head_end) {
                // Content-Length counts only when found in the head, read 16 characters past the
                // match; with the head ending at 100 and a length of 20, the loop stops once 124
                // bytes are in.
                const std::size_t length = std::stoul(answer.substr(length_at + 16));
                if (answer.size() >= head_end + 4 + length)
                    break;
            }
        }
    }
    close(fd);
    return answer;
}

std::string raw_exchange(int port, const std::string& request, int wait_ms) {
    const int fd = connect_loopback(port);
    return fd < 0 ? std::string() : exchange_on(fd, request, wait_ms);
}

} // namespace talvek::test
