// Finds the inline scripts of an HTML page and writes their content-security-policy hashes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvek {

// The text of every <script> element without a src attribute, in document order; scripts
// inside comments are not scripts and are skipped.
std::vector<std::string> inline_scripts(std::string_view html);

// "'sha256-" + Base64(SHA-256(script)) + "'".
std::string script_hash_source(std::string_view script);

} // namespace talvek
