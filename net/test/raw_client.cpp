/*
 * A blocking loopback test client over POSIX sockets. A RawConnection sends raw bytes and gathers
 * what comes back in pending_. split_answers cuts that byte stream into answers framed by
 * Content-Length. receive_answers splits the whole buffer again after every read to learn when
 * enough answers are in, then moves the buffer out. exchange combines these steps for one request
 * on a fresh connection.
 */
#include "raw_client.hpp"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvek::net_testing {
namespace {

int millis(std::chrono::milliseconds wait) {
    return static_cast<int>(wait.count());
}

// The head is lowercased so the header name matches in any case. The leading "\r\n" in the search
// keeps it to a line start, and 17 is the length of that search text. stoul skips the space after
// the colon, so "Content-Length: 12" gives 12. With no such header, the length is 0.
std::size_t content_length(std::string_view head) {
    std::string lower(head);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
}

} // namespace

RawConnection::RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // If the socket or the connect fails, fd_ stays -1, and connected() reports that.
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0)
        close(fd_);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_), pending_(std::move(other.pending_)) {
    // The moved-from object is left at -1, so only one destructor closes the socket.
    other.fd_ = -1;
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // This loops because send may take only part of the bytes. MSG_NOSIGNAL makes a closed
        // peer return an error instead of raising SIGPIPE in the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string RawConnection::receive_answers(std::size_t count, std::chrono::milliseconds wait) {
    pollfd ready{fd_, POLLIN, 0};
    char buffer[16384];
    // `wait` applies to each poll, not to the whole call, so a steady trickle of bytes can keep
    // this loop going past `wait`.
    while (split_answers(pending_).size() < count && poll(&ready, 1, millis(wait)) > 0) {
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    // Any bytes received beyond the first `count` answers are handed back too.
    return std::move(pending_);
}

bool RawConnection::closed_by_peer(std::chrono::milliseconds wait) {
    // Unlike receive_answers, this uses one deadline for the whole call.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    char buffer[16384];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, millis(left)) <= 0)
            return false;
        // recv returns 0 on an orderly close and less than 0 on a reset; both count as closed.
        // Data that arrives is read and thrown away.
        if (recv(fd_, buffer, sizeof buffer, 0) <= 0)
            return true;
    }
}

bool RawConnection::readable(std::chrono::milliseconds wait) {
    pollfd ready{fd_, POLLIN, 0};
    return poll(&ready, 1, millis(wait)) > 0;
}

std::vector<Answer> split_answers(const std::string& stream) {
    std::vector<Answer> answers;
    std::size_t at = 0;
    for (;;) {
        const std::size_t head_end = stream.find("\r\n\r\n", at);
        // Parsing stops at the first answer that has no complete head or does not start with
        // "HTTP/".
        if (head_end == std::string::npos || stream.compare(at, 5, "HTTP/") != 0)
            break;
        Answer answer;
        answer.head = stream.substr(at, head_end + 4 - at);
        const std::size_t length = content_length(answer.head);
        // An answer is counted only once its whole body is in; a partial body ends the split.
        if (stream.size() < head_end + 4 + length)
            break;
        // The status starts at offset 9, just after "HTTP/1.1 "; for example, "HTTP/1.1 413 ..."
        // gives 413.
        answer.status = std::atoi(answer.head.c_str() + 9);
        answer.body = stream.substr(head_end + 4, length);
        at = head_end + 4 + length;
        // An interim answer is not the answer to the request.
        if (answer.status != 100)
            answers.push_back(std::move(answer));
    }
    return answers;
}

Answer exchange(int port, const std::string& request, std::chrono::milliseconds wait) {
    RawConnection connection(port);
    // If the connect or the send fails, or no answer arrives within `wait`, the result is a
    // default Answer with status 0.
    if (!connection.connected() || !connection.send(request))
        return {};
    auto answers = split_answers(connection.receive_answers(1, wait));
    return answers.empty() ? Answer{} : answers.front();
}

} // namespace talvek::net_testing
