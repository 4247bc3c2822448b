/*
 * Checks untrusted text in three steps, each able to refuse it: a scan for NUL bytes, a count of
 * bracket depth outside strings, and only then the nlohmann parse with exceptions turned off. The
 * two cheap scans run first so that text nested too deeply never reaches the recursive parser or
 * the code that later copies and writes the value.
 */
#include "common/json_input.hpp"

namespace talvek {
namespace {

// Depth of brackets outside strings; syntax is left to the parser.
bool within_depth(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            // A backslash makes the next character literal, so an escaped quote inside a string
            // neither ends the string nor lets its brackets count.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 guard keeps an unmatched closer from wrapping the unsigned counter;
            // the parser refuses such text anyway.
            --depth;
        }
    }
    return true;
}

} // namespace

Result<nlohmann::json> parse_untrusted_json(std::string_view text, std::size_t max_depth) {
    if (holds_nul(text))
        return Error{ErrorCode::invalid_json, "the body is not valid JSON"};
    if (!within_depth(text, max_depth))
        return Error{ErrorCode::too_deep,
                     "JSON nested deeper than " + std::to_string(max_depth) + " levels"};
    // With exceptions off, bad syntax yields a discarded value instead of a throw.
    auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return Error{ErrorCode::invalid_json, "the body is not valid JSON"};
    return value;
}

} // namespace talvek
