// Text forms a manifest travels in: standard padded Base64 for the 232 bytes and hexadecimal
// for the expected digest.
#pragma once

#include "sha256.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvek::guard {

constexpr std::size_t kManifestSize = 232;
constexpr std::size_t kManifestTextSize = 312;

using ManifestBytes = std::array<std::uint8_t, kManifestSize>;

// Decodes a manifest text: exactly 312 characters of the standard alphabet, ending in "==",
// with "=" only in the last group. Returns false (with `out` partly written) otherwise.
bool decode_manifest_text(std::string_view text, ManifestBytes& out);

// Standard padded Base64 of any bytes (used to publish manifests).
std::string encode_base64(const std::uint8_t* data, std::size_t size);

// Decodes exactly 64 hexadecimal characters (either case), high nibble first.
bool decode_digest_hex(std::string_view text, Digest& out);

// 64 lowercase hexadecimal characters.
std::string digest_to_hex(const Digest& digest);

} // namespace talvek::guard
