#include "supervisor/access_token.hpp"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace talvek {

Status system_random(RandomBytes& out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return make_error("random_unavailable", std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return ok_status();
}

Result<std::string> make_access_token(const RandomSource& random) {
    RandomBytes bytes{};
    Status filled = random(bytes);
    if (!filled)
        return filled.error();
    for (std::size_t uuid = 0; uuid < 2; ++uuid) {
        std::uint8_t* u = bytes.data() + uuid * 16;
        u[6] = static_cast<std::uint8_t>((u[6] & 0x0f) | 0x40); // version 4
        u[8] = static_cast<std::uint8_t>((u[8] & 0x3f) | 0x80); // RFC 4122 variant
    }
    static const char* digits = "0123456789abcdef";
    std::string token;
    token.reserve(64);
    for (std::uint8_t b : bytes) {
        token.push_back(digits[b >> 4]);
        token.push_back(digits[b & 0x0f]);
    }
    return token;
}

} // namespace talvek
