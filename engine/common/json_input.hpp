// Parsing untrusted JSON text.
#pragma once

#include "core/result.hpp"

#include <nlohmann/json.hpp>
#include <string_view>

namespace talvek {

inline constexpr std::size_t kMaxJsonDepth = 128;

// nlohmann's reader takes a NUL byte for the end of the text and ignores whatever follows it.
// No JSON text holds one (not even inside a string), so such a text is refused outright.
inline bool holds_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Fails with "invalid_json" on bad syntax and "too_deep" past `max_depth` nested lists or
// objects: copying and writing a value recurse, so a deep one could exhaust the stack later.
Result<nlohmann::json> parse_untrusted_json(std::string_view text,
                                            std::size_t max_depth = kMaxJsonDepth);

} // namespace talvek
