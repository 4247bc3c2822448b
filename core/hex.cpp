/*
 * Converts bytes to lowercase hex text, checks and reads hex digits, and undoes %XX escapes. Both
 * to_hex overloads go through append_hex_byte, and percent_decoded relies on hex_digit_value
 * returning -1 for anything that is not a digit.
 */
#include "core/hex.hpp"

namespace talvek {

void append_hex_byte(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // The high nibble comes first, so 0xa7 gives "a7".
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0f]);
}

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    std::string out;
    out.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i)
        append_hex_byte(out, bytes[i]);
    return out;
}

std::string to_hex(std::string_view bytes) {
    return to_hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool is_lower_hex(std::string_view text, std::size_t digits) {
    // The length is checked first, so a wrong length fails before any character is looked at;
    // uppercase digits fail too, so "A7" is rejected even with digits = 2.
    if (text.size() != digits)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // high is read only when two characters follow the '%', and low only when high is a digit,
        // so text[i + 2] stays in range. "%41" yields 'A', while "%4g" and a trailing "%4" are
        // copied unchanged. "%2541" yields "%41", because decoded bytes are not scanned again.
        const int high = text[i] == '%' && i + 2 < text.size() ? hex_digit_value(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit_value(text[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace talvek
