// Base64 and hexadecimal codecs for manifests, strict in what they accept.
#include "manifest_text.hpp"

namespace talvek::guard {
namespace {

// Indexed by 6-bit value; only the encoder uses it, and sextet() is its inverse.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns −1 for any character outside the alphabet, including '='. This is why padding anywhere
// except the checked last two positions fails the decode.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Accepts both letter cases, so a digest written in uppercase decodes the same.
int nibble(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// 312 characters form 78 groups of four. The first 77 groups yield 3 bytes each (231), and the
// final "xy==" group yields 1, giving exactly the 232 manifest bytes.
bool decode_manifest_text(std::string_view text, ManifestBytes& out) {
    if (text.size() != kManifestTextSize || text[310] != '=' || text[311] != '=') {
        return false;
    }
    std::size_t written = 0;
    for (std::size_t group = 0; group < kManifestTextSize; group += 4) {
        const bool last = group + 4 == kManifestTextSize;
        // The last group is "xy==": two data characters, one byte.
        const std::size_t data_chars = last ? 2 : 4;
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < data_chars; ++i) {
            const int value = sextet(text[group + i]);
            if (value < 0)
                return false;
            bits = (bits << 6) | std::uint32_t(value);
        }
        // The two final sextets carry 12 bits. The top 8 are the byte; the low 4 are dropped
        // without being required to be zero.
        if (last) {
            // The last group must land exactly on the final byte.
            if (written + 1 != kManifestSize)
                return false;
            out[written++] = std::uint8_t(bits >> 4);
        } else {
            // Bounds check before the three writes, so `out` is never overrun.
            if (written + 3 > kManifestSize)
                return false;
            out[written++] = std::uint8_t(bits >> 16);
            out[written++] = std::uint8_t(bits >> 8);
            out[written++] = std::uint8_t(bits);
        }
    }
    return written == kManifestSize;
}

std::string encode_base64(const std::uint8_t* data, std::size_t size) {
    std::string text;
    // Exact output length. For 232 bytes, (232 + 2) / 3 * 4 = 312.
    text.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        // The final chunk may hold 1 or 2 bytes. Missing positions become '=': 232 bytes leave a
        // 1-byte chunk and so end in "==".
        const std::size_t chunk = size - i < 3 ? size - i : 3;
        std::uint32_t bits = std::uint32_t(data[i]) << 16;
        if (chunk > 1)
            bits |= std::uint32_t(data[i + 1]) << 8;
        if (chunk > 2)
            bits |= std::uint32_t(data[i + 2]);
        text += kAlphabet[(bits >> 18) & 63];
        text += kAlphabet[(bits >> 12) & 63];
        text += chunk > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
        text += chunk > 2 ? kAlphabet[bits & 63] : '=';
    }
    return text;
}

// Requires exactly two characters per digest byte (64 for SHA-256). On a bad character it returns
// false with the earlier bytes of `out` already written.
bool decode_digest_hex(std::string_view text, Digest& out) {
    if (text.size() != 2 * out.size())
        return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = nibble(text[2 * i]);
        const int low = nibble(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = std::uint8_t(high << 4 | low);
    }
    return true;
}

// Always lowercase, high nibble first.
std::string digest_to_hex(const Digest& digest) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string text(2 * digest.size(), '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    return text;
}

} // namespace talvek::guard
