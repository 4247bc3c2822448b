// Canonical JSON, digests and rational text: the byte forms other parts compare against.
#include "common/canonical_json.hpp"
#include "common/digest.hpp"
#include "common/rational.hpp"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace talvek;

TEST(CanonicalJson, SortsKeysAndDropsWhiteSpace) {
    const auto value = json::parse(R"({ "b": [1, 2, {"z": 1, "a": "é"}], "a": null })");
    EXPECT_EQ(canonical_json(value), "{\"a\":null,\"b\":[1,2,{\"a\":\"é\",\"z\":1}]}");
}

TEST(Digest, MatchesKnownSha256Vectors) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The input's key order b, a must not matter, because the digest is taken over the sorted
    // form.
    EXPECT_EQ(json_digest(json::parse(R"({"b":1,"a":2})")), sha256_hex("{\"a\":2,\"b\":1}"));
}

// Results are in lowest terms with the sign on the numerator and a denominator of 1 dropped; the
// last case needs more than 64 bits.
TEST(Rational, ParsesAndReduces) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"-7", "-7"},
        {"6/4", "3/2"},
        {"-6/4", "-3/2"},
        {"4/2", "2"},
        {"0/5", "0"},
        {"123456789012345678901234567890/3", "41152263004115226300411522630"},
    };
    for (const auto& [text, reduced] : cases) {
        const auto parsed = parse_rational(text);
        ASSERT_TRUE(parsed.ok()) << text;
        EXPECT_EQ(rational_text(*parsed), reduced) << text;
    }
}

// Only an optional minus, digits and one slash before an unsigned nonzero denominator are
// accepted: no spaces, plus signs, decimals, exponents or hex.
TEST(Rational, RejectsMalformedText) {
    for (const char* text : {"", "-", "1/0", "1/-2", "1/", "/2", "1.5", " 1", "1 ", "+1", "1/2/3",
                             "a", "0x10", "1e3", "--1", "1/+2"}) {
        const auto parsed = parse_rational(text);
        EXPECT_FALSE(parsed.ok()) << '"' << text << '"';
        if (!parsed.ok()) {
            // Checked only when the parse failed, so an unexpected success reports one failure,
            // not two.
            EXPECT_EQ(parsed.code(), ErrorCode::invalid_input);
        }
    }
}

TEST(CanonicalJson, MatchesTheLibraryWriterOnEveryKindOfValue) {
    // The digest of a graph must not depend on which writer produced the text.
    const auto value = json::parse(R"({"z":[1,-2,18446744073709551615,-9223372036854775808,0.1,
        1e300,-0.0,true,false,null],"esc":"q\"b\\s/\b\f\n\r\t\u0001\u001f\u007f","uni":"ÄŞ€😀",
        "":{},"a":[],"nested":{"b":{"c":[{"d":"e"}]}}})");
    // dump() with no arguments uses the strict error handler, so this text must be valid UTF-8;
    // extremes of both integer types and -0.0 exercise number formatting.
    EXPECT_EQ(canonical_json(value), value.dump());
    // Strings built in code may hold broken UTF-8; both writers replace it the same way.
    const json broken = {{"k\xff", "v\xc3"}, {"ok", "\xe2\x82"}};
    EXPECT_EQ(canonical_json(broken),
              broken.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
