/*
 * Implements the attack helpers on top of the raw client. A Siege opens all its connections in the
 * constructor and starts one background thread that feeds header lines to the slow ones; the
 * destructor flags that thread to stop and joins it. stream_body pushes one piece at a time and
 * stops at the first sign of an answer or a failed send, then collects what the server said and
 * whether it hung up. resident_mib and chunk_of are standalone.
 */
#include "attack_support.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace talvek::attack {

// VmRSS is given in kB, so dividing by 1024 gives MiB, and stol skips the spaces after the colon.
// The result is -1 when no such line is found, for example when the file cannot be read.
long resident_mib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

Siege::Siege(int port, int slow, int idle, std::chrono::milliseconds interval) {
    for (int i = 0; i < slow; ++i) {
        slow_.emplace_back(port);
        // A slow connection counts as open only if its request line was also sent.
        if (slow_.back().connected() && slow_.back().send("GET /v1/projects HTTP/1.1\r\n"))
            ++opened_;
    }
    for (int i = 0; i < idle; ++i) {
        idle_.emplace_back(port);
        opened_ += idle_.back().connected() ? 1 : 0;
    }
    // Each round sends one more numbered header line to every slow connection, so no head is ever
    // finished. The pause is taken in 10 ms steps, so a stop request is seen within about 10 ms
    // rather than a full interval.
    trickler_ = std::thread([this, interval] {
        for (int line = 0; !done_.load(); ++line) {
            for (RawConnection& connection : slow_)
                connection.send("X-Trickle-" + std::to_string(line) + ": 1\r\n");
            for (auto waited = std::chrono::milliseconds(0); waited < interval && !done_.load();
                 waited += std::chrono::milliseconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

Siege::~Siege() {
    // The flag must be set before the join, or the thread never leaves its loop.
    done_.store(true);
    trickler_.join();
}

StreamOutcome stream_body(int port, const std::string& head, const std::string& piece,
                          std::size_t total) {
    StreamOutcome outcome;
    RawConnection connection(port);
    if (!connection.connected() || !connection.send(head)) {
        outcome.closed = true;
        return outcome;
    }
    std::string received;
    while (outcome.body_bytes_sent < total) {
        if (!connection.send(piece)) {
            outcome.closed = true;
            break;
        }
        outcome.body_bytes_sent += piece.size();
        // An early answer means the server has given up on the body.
        if (connection.readable()) {
            received += connection.receive_answers(1, std::chrono::milliseconds(200));
            break;
        }
    }
    // Waits up to a second for an answer after the last piece, whether or not one had started.
    received += connection.receive_answers(1, std::chrono::milliseconds(1000));
    outcome.answers = split_answers(received);
    // Counts as closed if a send failed, or if the server hangs up within two seconds.
    outcome.closed = outcome.closed || connection.closed_by_peer(std::chrono::milliseconds(2000));
    return outcome;
}

std::string chunk_of(std::size_t size, char fill) {
    char length[32];
    // The length is written in hex; a size of 1048576 gives "100000\r\n", then the bytes, then
    // "\r\n".
    std::snprintf(length, sizeof length, "%zx\r\n", size);
    return length + std::string(size, fill) + "\r\n";
}

} // namespace talvek::attack
