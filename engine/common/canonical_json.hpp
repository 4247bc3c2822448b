// Canonical JSON text: the byte form that digests are computed over.
#pragma once

#include "common/json_document.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvek {

// Keys sorted by their UTF-8 bytes, no insignificant white space, strings as UTF-8 (invalid
// sequences are replaced, so any parsed value has a canonical form).
std::string canonical_json(const nlohmann::json& value);

// The same text appended to `out` (whose reserved room it uses).
void append_canonical_json(const nlohmann::json& value, std::string& out);

// A member set in place of the one an object has (or added when it has none); its value is
// given as canonical text.
struct CanonicalMember {
    std::string_view key;
    std::string_view canonical_value;
};

// The same text for a value of a compact document: byte for byte what the value would give
// parsed into nlohmann::json, where a name given twice keeps its last value. `replace` applies
// to the value itself when it is an object, not to objects inside it.
void append_canonical_json(const JsonValue& value, std::string& out,
                           const CanonicalMember* replace = nullptr);

} // namespace talvek
