/*
 * Fills buffers from getrandom and builds random hex ids from them; random_id turns any failure of
 * fill_random into a process abort.
 */
#include "core/random.hpp"

#include "core/hex.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>
#include <vector>

namespace talvek {

Status fill_random(unsigned char* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may return fewer bytes than asked, so the loop keeps asking for the rest; an
        // interrupted call (EINTR) is retried rather than failed.
        const ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return make_error(ErrorCode::random_unavailable, std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return ok_status();
}

std::string random_id(const std::string& prefix, std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (!fill_random(raw.data(), raw.size()))
        std::abort();
    // With bytes = 0 the id is just the prefix; the default 8 bytes give 16 hex characters.
    return prefix + to_hex(raw.data(), raw.size());
}

} // namespace talvek
