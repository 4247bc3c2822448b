// Writes real manifests for tests from the field layout in cases.json, independently of the
// guard's own codec: the 200 canonical bytes, their SHA-256, and the Base64 text.
#pragma once

#include "manifest_text.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::guard::testing {

struct BuiltManifest {
    ManifestBytes bytes{};
    Digest digest{}; // SHA-256 of bytes 0..199 as first written
    std::string text;
    std::string expected_hex;
};

// Loads guard/test/cases.json.
const nlohmann::json& case_table();

// Bytes 0..199 from `values` (every layout field must be present), digest at 200..231.
ManifestBytes write_manifest(const nlohmann::json& values);

// A manifest set-up of the table: {"set", "set_after_hash", "expected_digest", "text"}.
BuiltManifest build_manifest(const nlohmann::json& setup);

// Number of a table cell: a JSON number or "NaN", "Infinity", "-Infinity".
double table_number(const nlohmann::json& cell);

} // namespace talvek::guard::testing
