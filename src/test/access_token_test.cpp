/*
 * Checks that make_access_token gives 64 lowercase hex characters shaped as two version-4 UUIDs
 * without dashes, that 200 calls give 200 distinct tokens, that all other random bits pass through
 * unchanged, and that a failing random source makes it fail.
 */
#include "supervisor/access_token.hpp"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace talvek {
namespace {

TEST(AccessToken, IsTwoVersionFourUuidsInLowercaseHex) {
    // Characters 13 and 45 (from 1) are the version, 17 and 49 the variant.
    const std::regex shape("^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"
                           "[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        Result<std::string> token = make_access_token();
        ASSERT_TRUE(token.ok());
        ASSERT_EQ(token.value().size(), 64u);
        EXPECT_TRUE(std::regex_match(token.value(), shape)) << token.value();
        seen.insert(token.value());
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(AccessToken, KeepsEveryRandomBitOutsideVersionAndVariant) {
    // With all bits set, the version nibble is forced to 4 and the variant nibble keeps only its
    // low two bits, giving b; with all bits clear, version 4 and variant 8 are all that is set.
    auto all_ones = [](RandomBytes& bytes) {
        bytes.fill(0xff);
        return ok_status();
    };
    auto all_zeros = [](RandomBytes& bytes) {
        bytes.fill(0x00);
        return ok_status();
    };
    EXPECT_EQ(make_access_token(all_ones).value(),
              "ffffffffffff4fffbfffffffffffffffffffffffffff4fffbfffffffffffffff");
    EXPECT_EQ(make_access_token(all_zeros).value(),
              "0000000000004000800000000000000000000000000040008000000000000000");
}

TEST(AccessToken, RandomFailureIsReported) {
    auto broken = [](RandomBytes&) {
        return Status(make_error(ErrorCode::random_unavailable, "EIO"));
    };
    EXPECT_FALSE(make_access_token(broken).ok());
}

} // namespace
} // namespace talvek
