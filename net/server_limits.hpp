// How much a client may ask of the server, and how long it may take to ask it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace talvek::net {

struct ServerLimits {
    std::size_t io_threads = 2;     // sockets only; never blocked by a handler
    std::size_t worker_threads = 8; // handlers; a slow client never holds one
    std::size_t max_header_count = 100;
    std::uint32_t max_head_bytes = 16 * 1024; // request line and every header line together
    // A connection with no request started is closed after this.
    std::chrono::milliseconds idle_timeout{5000};
    // From the first byte of a request to the end of its head, however the bytes trickle in.
    std::chrono::milliseconds head_deadline{10000};
    std::chrono::milliseconds body_deadline{120000};
    std::chrono::milliseconds write_deadline{120000};
    // After a request or answer this large, freed heap goes back to the system.
    std::size_t trim_after_bytes = 4u << 20;
    // The largest answer (of at least trim_after_bytes) kept to receive the next large body
    // into; 0 keeps none.
    std::size_t spare_buffer_bytes = 0;
    // Where spooled bodies are written; empty: the system's temporary folder.
    std::string spool_folder;
};

} // namespace talvek::net
