// Canonical JSON text: the byte form that digests are computed over.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvek {

// Keys sorted by their UTF-8 bytes, no insignificant white space, strings as UTF-8 (invalid
// sequences are replaced, so any parsed value has a canonical form).
std::string canonical_json(const nlohmann::json& value);

// The same text appended to `out` (whose reserved room it uses).
void append_canonical_json(const nlohmann::json& value, std::string& out);

// A text as a canonical JSON string, appended to `out`.
void append_canonical_text(std::string_view text, std::string& out);

} // namespace talvek
