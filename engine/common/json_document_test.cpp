// The compact document an import reads must say exactly what the parsed tree says: the same
// values, the same failures, and byte for byte the same canonical text, or digests would change
// with the way a graph arrived.
#include "common/canonical_json.hpp"
#include "common/json_document.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using nlohmann::json;
using namespace talvek;

namespace {

// Returns the compact document's canonical text, or an empty string after a failed parse, so the
// caller's comparison then fails too; `replace` goes straight to append_canonical_json.
std::string document_canonical(std::string_view text, const CanonicalMember* replace = nullptr) {
    auto document = JsonDocument::parse(text);
    EXPECT_TRUE(document.ok()) << text;
    std::string out;
    if (document)
        append_canonical_json(document->root(), out, replace);
    return out;
}

// Equal counts of opening and closing brackets: nested(3) is "[[[]]]", three levels deep.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

} // namespace

// Each case is compared with the canonical text of the nlohmann tree: repeated names, key order,
// escapes and surrogate pairs, float forms, integers at and past the 64-bit limits, and scalar
// roots.
TEST(JsonDocument, CanonicalTextEqualsTheTreesForEveryKindOfValue) {
    const char* cases[] = {
        R"({"b":[1,2,{"z":1,"a":"é"}],"a":null})",
        R"({"a":1,"a":2})", // a repeated name keeps its last value
        R"({"k":{"x":1,"x":{"y":[true,false]}},"a":[]})",
        R"({"é":1,"z":2,"":3,"Z":4,"\u00e9x":5})", // names sorted by their UTF-8 bytes
        R"(["\u00e9","\ud83d\ude00","\n\t\"\\\/","\u0001\u001f","plain"])",
        R"([1.5,0.1,1e300,-0.0,1E-7,2.50,100000000000000000000000])",
        R"([9223372036854775807,-9223372036854775808,18446744073709551615,0,-1])",
        R"([18446744073709551616,1.0,-5e-324])",
        R"({})",
        R"([])",
        R"("just a text")",
        R"(42)",
        R"(null)",
        R"({"nodes":[{"id":"G1","kind":"goal","uncertain_value":{"interval":{"lower":"1/2","upper":"1"}}}],"edges":[]})",
    };
    for (const char* text : cases)
        EXPECT_EQ(document_canonical(text), canonical_json(json::parse(text))) << text;
}

// The two folders come from the build; every .json file under them is compared.
TEST(JsonDocument, ReferenceArgumentsGiveTheSameCanonicalTextAsTheTree) {
    int compared = 0;
    for (const char* folder : {TALVEK_REFERENCE_GRAPHS, TALVEK_SHARED_FIXTURES})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".json")
                continue;
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            EXPECT_EQ(document_canonical(text.str()), canonical_json(json::parse(text.str())))
                << entry.path();
            ++compared;
        }
    // Without this count, empty or missing folders would let the test pass without comparing
    // anything.
    EXPECT_GT(compared, 2) << "the reference arguments were not found";
}

// The replacement is written in its sorted place whether the member is absent, present or
// repeated, and only at the top level of an object root.
TEST(JsonDocument, ReplacedMemberTakesItsSortedPlaceWhetherPresentOrNot) {
    const CanonicalMember version{"schema_version", "\"0.5\""};
    EXPECT_EQ(document_canonical(R"({"z":1,"a":2})", &version),
              R"({"a":2,"schema_version":"0.5","z":1})");
    EXPECT_EQ(document_canonical(R"({"schema_version":"","nodes":[]})", &version),
              R"({"nodes":[],"schema_version":"0.5"})");
    EXPECT_EQ(document_canonical(R"({"schema_version":"1","schema_version":"2"})", &version),
              R"({"schema_version":"0.5"})");
    // Only the value itself: an object inside keeps what it has.
    EXPECT_EQ(document_canonical(R"({"inner":{"schema_version":"7"}})", &version),
              R"({"inner":{"schema_version":"7"},"schema_version":"0.5"})");
    EXPECT_EQ(document_canonical(R"([{"a":1}])", &version), R"([{"a":1}])");
}

TEST(JsonDocument, ReadsValuesMembersAndItems) {
    auto document = JsonDocument::parse(
        R"({"id":"G-1","n":-3,"big":18446744073709551615,"f":2.5,"ok":true,
            "list":[1,{"x":null},[2,3],"t"],"id":"G-2","empty":{}})");
    ASSERT_TRUE(document.ok());
    const JsonValue root = document->root();
    ASSERT_TRUE(root.is_object());
    // The count includes both "id" members, while find yields the value of the later one.
    EXPECT_EQ(root.size(), 8u);
    EXPECT_EQ(root.find("id")->text(), "G-2");
    EXPECT_EQ(root.find("n")->integer(), -3);
    EXPECT_TRUE(root.find("big")->is_number_integer());
    EXPECT_EQ(root.find("big")->unsigned_integer(), 18446744073709551615ull);
    EXPECT_FALSE(root.find("f")->is_number_integer());
    EXPECT_EQ(root.find("f")->floating(), 2.5);
    EXPECT_TRUE(root.find("ok")->boolean());
    EXPECT_FALSE(root.find("missing").has_value());
    EXPECT_FALSE(root.find("id")->find("id").has_value()) << "a text has no members";
    EXPECT_EQ(root.find("empty")->size(), 0u);
    // An empty object's begin equals its end.
    EXPECT_FALSE(root.find("empty")->begin() != root.find("empty")->end());

    std::vector<std::string> keys;
    for (const JsonValue member : root)
        keys.emplace_back(member.key());
    // Iteration gives every member in text order, duplicates included.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "n", "big", "f", "ok", "list", "id", "empty"}));

    const JsonValue list = *root.find("list");
    std::vector<JsonType> types;
    for (const JsonValue item : list) {
        types.push_back(item.type());
        EXPECT_EQ(item.key(), "") << "list items have no names";
    }
    // As in the tree, a number without a sign is read as unsigned.
    EXPECT_EQ(types, (std::vector<JsonType>{JsonType::unsigned_integer, JsonType::object,
                                            JsonType::array, JsonType::string}));
    EXPECT_EQ(list.size(), 4u);
}

TEST(JsonDocument, RefusesWhatTheTreeParserRefuses) {
    // Every failing text must also be refused by parse_untrusted_json with the same outcome.
    const std::pair<std::string, ErrorCode> cases[] = {
        {"", ErrorCode::invalid_json},
        {"{", ErrorCode::invalid_json},
        {R"({"a":1} trailing)", ErrorCode::invalid_json},
        {R"({"a":})", ErrorCode::invalid_json},
        {"\"\xff\xfe\"", ErrorCode::invalid_json},  // not UTF-8
        {R"(["\ud800"])", ErrorCode::invalid_json}, // a lone surrogate
        {nested(129), ErrorCode::too_deep},
        {"{\"a\":" + nested(128) + "}", ErrorCode::too_deep},
        // The library's reader would stop at the NUL and take the text before it.
        {std::string("{\"a\":1}\0{\"b\":", 13), ErrorCode::invalid_json},
        {std::string("[\"a\0\"]", 6), ErrorCode::invalid_json},
    };
    for (const auto& [text, code] : cases) {
        auto document = JsonDocument::parse(text);
        ASSERT_FALSE(document.ok()) << text;
        EXPECT_EQ(document.code(), code) << text;
        EXPECT_FALSE(parse_untrusted_json(text).ok()) << text;
    }
    // Exactly 128 levels is still accepted, so the limit is inclusive.
    EXPECT_TRUE(JsonDocument::parse(nested(128)).ok());
}
