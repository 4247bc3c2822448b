// What the attack tests do to a server: hold many slow or idle connections open, stream
// bodies until the server stops taking them, and watch the server's resident memory.
#pragma once

#include "raw_client.hpp"

#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace talvek::attack {

using net_testing::Answer;
using net_testing::RawConnection;
using net_testing::split_answers;

// Resident memory of a process in MiB (VmRSS), or -1.
long resident_mib(pid_t pid);

// `slow` connections that send a request line and then one header line every `interval`
// without ever ending the head, and `idle` connections that send nothing, until destroyed.
class Siege {
  public:
    Siege(int port, int slow, int idle, std::chrono::milliseconds interval);
    ~Siege();
    int open_connections() const { return opened_; }

  private:
    std::vector<RawConnection> slow_;
    std::vector<RawConnection> idle_;
    std::atomic<bool> done_{false};
    std::thread trickler_;
    int opened_ = 0;
};

// Sends `head`, then `piece` over and over until `total` bytes or until the server stops
// taking them. Returns the bytes sent after the head and the answer, if one came.
struct StreamOutcome {
    std::size_t body_bytes_sent = 0;
    std::vector<Answer> answers;
    bool closed = false; // the server closed or reset the connection
};
StreamOutcome stream_body(int port, const std::string& head, const std::string& piece,
                          std::size_t total);

// A chunk of `size` bytes in chunked framing.
std::string chunk_of(std::size_t size, char fill = 'x');

} // namespace talvek::attack
