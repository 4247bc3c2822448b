// Large JSON bodies (graph imports, stored snapshot records) parsed with simdjson into its
// compact tape; the typed records are read from that tape and the tape is then dropped.
#pragma once

#include "common/json_input.hpp"
#include "core/result.hpp"

#include <memory>
#include <simdjson.h>
#include <string>
#include <string_view>

namespace talvek {

struct JsonBody {
    std::unique_ptr<simdjson::dom::parser> parser; // owns the tape `root` points into
    simdjson::dom::element root;
};

// Fails like parse_untrusted_json: "invalid_json" on bad syntax or a NUL byte anywhere, and
// "too_deep" past `max_depth` nested lists or objects. The text is parsed in place when it has
// simdjson's padding spare in its capacity (see json_padding), else copied once.
Result<JsonBody> parse_json_body(const std::string& text, std::size_t max_depth = kMaxJsonDepth);
Result<JsonBody> parse_json_body(std::string_view text, std::size_t max_depth = kMaxJsonDepth);
Result<JsonBody> parse_json_body(const simdjson::padded_string& text,
                                 std::size_t max_depth = kMaxJsonDepth);

// Spare capacity a text should have past its end to be parsed without a copy.
inline constexpr std::size_t json_padding = simdjson::SIMDJSON_PADDING;

// The object or list a value is; an empty one for a value of another type. (Iterating over the
// library's own result wrappers would outlive them.)
simdjson::dom::object object_of(simdjson::dom::element value);
simdjson::dom::array array_of(simdjson::dom::element value);
// The text of a string value; empty for other types.
std::string_view text_of(simdjson::dom::element value);

// A parsed value as nlohmann::json, where a name given twice keeps its last value.
nlohmann::json to_nlohmann(simdjson::dom::element value);

} // namespace talvek
