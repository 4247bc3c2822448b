// Canonical JSON text: the byte form that digests are computed over.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace talvek {

// Keys sorted by their UTF-8 bytes, no insignificant white space, strings as UTF-8 (invalid
// sequences are replaced, so any parsed value has a canonical form).
std::string canonical_json(const nlohmann::json& value);

} // namespace talvek
