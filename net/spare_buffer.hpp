// One large buffer kept from an answer for the next large body. Its pages are already mapped,
// so a body received into it needs neither page faults nor fresh zeroed pages from the system.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace talvek::net {

class SpareBuffer {
  public:
    explicit SpareBuffer(std::size_t max_bytes) : max_bytes_(max_bytes) {}

    // Keeps `buffer` in place of a smaller one, unless it is larger than the cap.
    void keep(std::string&& buffer);
    // The kept buffer, emptied, when it has room for `bytes`; otherwise an empty string. A
    // kept buffer too small is let go, so that it never sits beside the body it could not take.
    std::string take(std::size_t bytes);

  private:
    std::mutex mutex_;
    std::string kept_;
    std::size_t max_bytes_;
};

} // namespace talvek::net
