// A raw loopback HTTP client for tests that must send what a well-behaved client never
// would: trickled heads, pipelined requests, bodies the server should refuse unread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::net_testing {

using namespace std::chrono_literals;

// A connected socket, closed with the object.
class RawConnection {
  public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the peer no longer takes bytes.
    bool send(std::string_view bytes);
    // Everything that arrives until `count` whole answers are in, the peer closes, or `wait`
    // passes without a byte.
    std::string receive_answers(std::size_t count, std::chrono::milliseconds wait = 2000ms);
    // True when the peer closes (or resets) within `wait`; bytes that arrive are dropped.
    bool closed_by_peer(std::chrono::milliseconds wait);
    // True when bytes are waiting to be read right now.
    bool readable(std::chrono::milliseconds wait = 0ms);

  private:
    int fd_ = -1;
    std::string pending_;
};

struct Answer {
    int status = 0;
    std::string head;
    std::string body;
};

// Splits a stream of answers framed by Content-Length.
std::vector<Answer> split_answers(const std::string& stream);

// One request on a fresh connection; the first answer, or status 0.
Answer exchange(int port, const std::string& request, std::chrono::milliseconds wait = 2000ms);

} // namespace talvek::net_testing
