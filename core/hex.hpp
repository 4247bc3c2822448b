// Lowercase hexadecimal text of raw bytes (digests, tokens, ids).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvek {

// Two lowercase digits per byte, most significant nibble first.
std::string to_hex(const unsigned char* bytes, std::size_t size);
std::string to_hex(std::string_view bytes);

// Appends the two digits of one byte.
void append_hex_byte(std::string& out, unsigned char byte);

// True when `text` is exactly `digits` lowercase hexadecimal characters.
bool is_lower_hex(std::string_view text, std::size_t digits);

// The value of one hexadecimal digit (either case), or -1.
int hex_digit_value(char c);

// Decodes %XX escapes (either case); a '%' without two hexadecimal digits after it stays as is.
std::string percent_decoded(std::string_view text);

} // namespace talvek
