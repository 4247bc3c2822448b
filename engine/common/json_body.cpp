/*
 * Parses JSON bodies with simdjson's DOM parser and reads values back from its tape. The three
 * parse_json_body overloads differ only in whether the text may be read in place, and all go
 * through parse_padded. parse_padded refuses NUL bytes, gives the returned JsonBody its own parser
 * and maps simdjson's errors onto error codes. The accessors return an empty or default value when
 * the element has another type, and to_nlohmann copies a tree recursively.
 */
#include "common/json_body.hpp"

#include <algorithm>

namespace talvek {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

Result<JsonBody> parse_padded(const char* data, std::size_t size, bool padded,
                              std::size_t max_depth) {
    if (holds_nul(std::string_view(data, size)))
        return Error{ErrorCode::invalid_json, "the body is not valid JSON"};
    JsonBody body{std::make_unique<simdjson::dom::parser>(), {}};
    // The depth limit is set here, so nesting past it comes back as DEPTH_ERROR; the capacity is
    // at least 64 bytes even for a tiny text.
    if (body.parser->allocate(std::max<std::size_t>(size, 64), max_depth) != simdjson::SUCCESS)
        return Error{ErrorCode::internal, "no memory to parse the body"};
    // The last argument asks simdjson to copy the text into a padded buffer when the caller's
    // memory has no spare room past its end.
    auto parsed = body.parser->parse(reinterpret_cast<const uint8_t*>(data), size, !padded);
    if (parsed.error() == simdjson::DEPTH_ERROR)
        return Error{ErrorCode::too_deep,
                     "JSON nested deeper than " + std::to_string(max_depth) + " levels"};
    if (parsed.error() == simdjson::MEMALLOC)
        return Error{ErrorCode::internal, "no memory to parse the body"};
    if (parsed.error())
        return Error{ErrorCode::invalid_json, "the body is not valid JSON"};
    if (parsed.get(body.root) != simdjson::SUCCESS)
        return Error{ErrorCode::invalid_json, "the body is not valid JSON"};
    return body;
}

template <typename Scalar> Scalar scalar(element value) {
    Scalar out{};
    if (value.get(out) != simdjson::SUCCESS)
        return Scalar{};
    return out;
}

} // namespace

Result<JsonBody> parse_json_body(const std::string& text, std::size_t max_depth) {
    // Only bytes the string owns count as padding, e.g. a 50-byte text with capacity 50 has none
    // and is copied.
    const bool padded = text.capacity() - text.size() >= json_padding;
    return parse_padded(text.data(), text.size(), padded, max_depth);
}

Result<JsonBody> parse_json_body(std::string_view text, std::size_t max_depth) {
    // A view gives no claim on memory past its end, so it is always copied.
    return parse_padded(text.data(), text.size(), false, max_depth);
}

Result<JsonBody> parse_json_body(const simdjson::padded_string& text, std::size_t max_depth) {
    return parse_padded(text.data(), text.size(), true, max_depth);
}

simdjson::dom::object object_of(element value) {
    simdjson::dom::object object;
    if (value.get(object) != simdjson::SUCCESS)
        return {};
    return object;
}

simdjson::dom::array array_of(element value) {
    simdjson::dom::array array;
    if (value.get(array) != simdjson::SUCCESS)
        return {};
    return array;
}

std::string_view text_of(element value) {
    std::string_view text;
    if (value.get(text) != simdjson::SUCCESS)
        return {};
    return text;
}

nlohmann::json to_nlohmann(element value) {
    switch (value.type()) {
    case element_type::OBJECT: {
        nlohmann::json out = nlohmann::json::object();
        for (auto member : object_of(value))
            out[std::string(member.key)] = to_nlohmann(member.value);
        return out;
    }
    case element_type::ARRAY: {
        nlohmann::json out = nlohmann::json::array();
        for (element item : array_of(value))
            out.push_back(to_nlohmann(item));
        return out;
    }
    case element_type::STRING:
        return std::string(text_of(value));
    case element_type::INT64:
        return scalar<std::int64_t>(value);
    case element_type::UINT64:
        return scalar<std::uint64_t>(value);
    case element_type::DOUBLE:
        return scalar<double>(value);
    case element_type::BOOL:
        return scalar<bool>(value);
    case element_type::NULL_VALUE:
        break;
    }
    // Null, and any type not listed above, becomes a JSON null.
    return nullptr;
}

} // namespace talvek
