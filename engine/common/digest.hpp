// SHA-256 digests in lowercase hex.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvek {

std::string sha256_hex(std::string_view bytes);

// Digest of the canonical JSON form of a value.
std::string json_digest(const nlohmann::json& value);

} // namespace talvek
