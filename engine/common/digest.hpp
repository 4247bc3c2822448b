// SHA-256 digests in lowercase hex.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvek {

std::string sha256_hex(std::string_view bytes);

// Loads the crypto library's configuration and SHA-256 now: the first digest of a process
// otherwise pays for them (about 2 ms of a first job submission).
void load_digests();

// Digest of the canonical JSON form of a value.
std::string json_digest(const nlohmann::json& value);

} // namespace talvek
