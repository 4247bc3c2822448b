/*
 * Fills a buffer from the kernel's getrandom, retrying after partial reads and interrupted calls,
 * then writes the buffer as lowercase hex after the prefix.
 */
#include "random_id.hpp"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>
#include <vector>

namespace talvek {

std::string random_id(const std::string& prefix, std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    std::size_t filled = 0;
    while (filled < bytes) {
        // A call may fill fewer bytes than asked, so each retry continues at `filled`; with bytes
        // = 0 the loop never runs and only the prefix is returned.
        const ssize_t n = getrandom(raw.data() + filled, bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::abort();
        }
        filled += static_cast<std::size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string out = prefix;
    for (unsigned char b : raw) {
        // High nibble first, so the byte 0xa7 becomes "a7".
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

} // namespace talvek
