// The shared pieces against known answers: hex digits, UTF-8 edge cases, secret comparison.
#include "core/constant_time.hpp"
#include "core/hex.hpp"
#include "core/random.hpp"
#include "core/result.hpp"
#include "core/utf8.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace talvek {
namespace {

// The string of all 256 byte values must give 512 digits, starting 000102 and ending fdfeff.
TEST(Hex, EncodesEveryByteAsTwoLowercaseDigits) {
    EXPECT_EQ(to_hex(std::string_view("")), "");
    EXPECT_EQ(to_hex(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string text = to_hex(all);
    ASSERT_EQ(text.size(), 512u);
    EXPECT_EQ(text.substr(0, 6), "000102");
    EXPECT_EQ(text.substr(506), "fdfeff");
}

// The length is checked exactly, and only lowercase digits count: "09a" fails when 4 is asked, and
// so does "09AF".
TEST(Hex, RecognisesLowercaseDigitsOfAGivenLength) {
    EXPECT_TRUE(is_lower_hex("09af", 4));
    EXPECT_FALSE(is_lower_hex("09AF", 4));
    EXPECT_FALSE(is_lower_hex("09ag", 4));
    EXPECT_FALSE(is_lower_hex("09a", 4));
}

// An escape needs two hex digits, of either case. A short "%4", a non-hex "%zz1" and a trailing
// "%" stay as written. "%00" decodes to a real NUL byte, which std::string keeps.
TEST(Hex, PercentDecodesOnlyCompleteEscapes) {
    const struct {
        const char* given;
        std::string decoded;
    } cases[] = {
        {"Sn-DECEL%2DLIMIT", "Sn-DECEL-LIMIT"},
        {"%2f%2F", "//"},
        {"a%20b%", "a b%"},
        {"%4", "%4"},
        {"%zz1", "%zz1"},
        {"100%", "100%"},
        {"%41", "A"},
        {"%00x", std::string("\0x", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percent_decoded(c.given), c.decoded) << c.given;
}

// Each invalid case breaks a different rule: a stray or missing continuation, an overlong form, a
// surrogate, a value past U+10FFFF, or an impossible lead byte.
TEST(Utf8, AcceptsWellFormedAndRefusesEveryBrokenForm) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "plain text", true},
        {"two bytes", "\xc3\xa7", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"four bytes, highest", "\xf4\x8f\xbf\xbf", true},
        {"lone continuation", "\x80", false},
        {"truncated", "\xe2\x82", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"bad lead", "\xff", false},
        {"bad continuation", "\xc3\x28", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.name;
}

TEST(ConstantTime, EqualOnlyForSameLengthAndBytes) {
    EXPECT_TRUE(constant_time_equal("secret", "secret"));
    EXPECT_FALSE(constant_time_equal("secreT", "secret"));
    EXPECT_FALSE(constant_time_equal("Secret", "secret"));
    EXPECT_FALSE(constant_time_equal("secre", "secret"));
    EXPECT_FALSE(constant_time_equal("secrets", "secret"));
    // The embedded NUL makes the first view 7 bytes long, so the size check refuses it.
    EXPECT_FALSE(constant_time_equal(std::string_view("secret\0", 7), "secret"));
    EXPECT_TRUE(constant_time_equal("", ""));
}

// 200 ids, each the prefix plus 16 lowercase hex digits. The set keeps only distinct ones, so a
// size of 200 shows no repeat.
TEST(Random, IdsCarryThePrefixAndDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = random_id("prj_");
        ASSERT_EQ(id.substr(0, 4), "prj_");
        ASSERT_TRUE(is_lower_hex(id.substr(4), 16)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// A Result built from a plain value converts to true. One made with fail carries both the code and
// the message.
TEST(Result, CarriesAValueOrACodeWithItsMessage) {
    Result<int> good = 7;
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 7);
    Result<int> bad = Result<int>::fail(ErrorCode::not_found, "no such project");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.code(), ErrorCode::not_found);
    EXPECT_EQ(bad.error().message, "no such project");
    EXPECT_STREQ(error_code_name(bad.code()), "not_found");
}

} // namespace
} // namespace talvek
