// Large bodies are parsed by another library than small ones: both must refuse the same texts,
// and a parsed body must say exactly what the small-document parser says.
#include "common/canonical_json.hpp"
#include "common/json_body.hpp"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace talvek;

namespace {

// Arrays nested `depth` levels deep, e.g. nested(2) is "[[]]".
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

} // namespace

// Both results go through canonical_json, so member order and spacing cannot make them differ.
TEST(JsonBody, SaysWhatTheSmallDocumentParserSays) {
    const char* cases[] = {
        R"({"b":[1,2,{"z":1,"a":"é"}],"a":null})",
        R"({"a":1,"a":2})", // a repeated name keeps its last value
        R"({"k":{"x":1,"x":{"y":[true,false]}},"a":[]})",
        R"({"é":1,"z":2,"":3,"Z":4,"\u00e9x":5})",
        R"(["\u00e9","\ud83d\ude00","\n\t\"\\\/","\u0001\u001f","plain"])",
        R"([1.5,0.1,1e300,-0.0,1E-7,2.50,-0])",
        R"([9223372036854775807,-9223372036854775808,18446744073709551615,0,-1])",
        R"({})",
        R"("just a text")",
        R"(42)",
        R"(null)",
    };
    for (const char* text : cases) {
        // The view overload always parses from a copy.
        auto body = parse_json_body(std::string_view(text));
        ASSERT_TRUE(body.ok()) << text;
        EXPECT_EQ(canonical_json(to_nlohmann(body->root)), canonical_json(json::parse(text)))
            << text;
    }
}

TEST(JsonBody, RefusesWhatTheSmallDocumentParserRefuses) {
    // The default limit accepts 128 levels and refuses 129, and an enclosing object adds one
    // level, so an object holding 128 nested lists fails.
    const std::pair<std::string, ErrorCode> cases[] = {
        {"", ErrorCode::invalid_json},
        {"{", ErrorCode::invalid_json},
        {R"({"a":1} trailing)", ErrorCode::invalid_json},
        {R"({"a":})", ErrorCode::invalid_json},
        {"\"\xff\xfe\"", ErrorCode::invalid_json}, // not UTF-8
        {nested(129), ErrorCode::too_deep},
        {"{\"a\":" + nested(128) + "}", ErrorCode::too_deep},
        // The small-document parser would stop at the NUL and take the text before it.
        {std::string("{\"a\":1}\0{\"b\":", 13), ErrorCode::invalid_json},
        {std::string("[\"a\0\"]", 6), ErrorCode::invalid_json},
    };
    for (const auto& [text, code] : cases) {
        auto body = parse_json_body(text);
        ASSERT_FALSE(body.ok()) << text;
        EXPECT_EQ(body.code(), code) << text;
        // For the small-document parser only the refusal is compared, not its error code.
        EXPECT_FALSE(parse_untrusted_json(text).ok()) << text;
    }
    // At exactly 128 levels both parsers must accept.
    EXPECT_TRUE(parse_json_body(nested(128)).ok());
    EXPECT_EQ(parse_json_body(nested(128)).ok(), parse_untrusted_json(nested(128)).ok());
}

TEST(JsonBody, ParsesInPlaceOrFromACopyAlike) {
    const std::string text = R"({"nodes":[{"id":"G1","kind":"goal"}],"edges":[]})";
    std::string padded = text;
    // Reserving json_padding extra makes the in-place path available.
    padded.reserve(text.size() + json_padding);
    std::string tight = text;
    // shrink_to_fit is only a request; the check must hold whichever path it leads to.
    tight.shrink_to_fit();
    for (const std::string* given : {&padded, &tight}) {
        auto body = parse_json_body(*given);
        ASSERT_TRUE(body.ok());
        // Both paths must yield the same value as parsing with nlohmann.
        EXPECT_EQ(canonical_json(to_nlohmann(body->root)), canonical_json(json::parse(text)));
    }
}
