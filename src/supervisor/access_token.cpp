/*
 * Fills 32 bytes from the given source, marks each 16-byte half as a version-4 UUID by setting its
 * version and variant bits, and hex-encodes all 32 bytes.
 */
#include "supervisor/access_token.hpp"

#include "core/hex.hpp"
#include "core/random.hpp"

namespace talvek {

Status system_random(RandomBytes& out) {
    return fill_random(out.data(), out.size());
}

Result<std::string> make_access_token(const RandomSource& random) {
    RandomBytes bytes{};
    Status filled = random(bytes);
    if (!filled)
        return filled.error();
    for (std::size_t uuid = 0; uuid < 2; ++uuid) {
        std::uint8_t* u = bytes.data() + uuid * 16;
        // The high nibble of byte 6 becomes 4, and the top two bits of byte 8 become binary 10.
        u[6] = static_cast<std::uint8_t>((u[6] & 0x0f) | 0x40); // version 4
        u[8] = static_cast<std::uint8_t>((u[8] & 0x3f) | 0x80); // RFC 4122 variant
    }
    return to_hex(bytes.data(), bytes.size());
}

} // namespace talvek
