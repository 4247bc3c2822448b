// Base64 and hexadecimal codecs: the RFC 4648 vectors, and the strictness of manifest decoding.
#include "manifest_text.hpp"

#include <gtest/gtest.h>
#include <string>

namespace talvek::guard {
namespace {

std::string encode(const std::string& text) {
    return encode_base64(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Byte i is (i·37 + 11) mod 256. Since 37 is odd, these values are distinct for up to 256
// positions, so no two bytes repeat.
ManifestBytes sample_bytes() {
    ManifestBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 37 + 11);
    return bytes;
}

TEST(Base64, EncodesRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors)
        EXPECT_EQ(encode(plain), encoded);
}

TEST(Base64, ManifestTextRoundTripsAllByteValues) {
    const ManifestBytes bytes = sample_bytes();
    const std::string text = encode_base64(bytes.data(), bytes.size());
    ASSERT_EQ(text.size(), kManifestTextSize);
    // 232 bytes are 77 full groups of three plus one byte left over, so the last of the 78
    // four-character groups ends in two padding characters, 312 characters in all.
    EXPECT_EQ(text.substr(310), "==");
    ManifestBytes decoded{};
    ASSERT_TRUE(decode_manifest_text(text, decoded));
    EXPECT_EQ(decoded, bytes);
}

TEST(Base64, ManifestTextRefusesAnythingButTheExactForm) {
    const ManifestBytes bytes = sample_bytes();
    const std::string good = encode_base64(bytes.data(), bytes.size());
    // Each bad text is the good one with a single character replaced at the given index.
    auto with = [&](std::size_t at, char c) {
        std::string text = good;
        text[at] = c;
        return text;
    };
    // Each entry breaks the exact form in one way only: length, alphabet, padding position or a
    // NUL.
    const std::pair<const char*, std::string> bad[] = {
        {"311 characters", good.substr(0, 311)},
        {"313 characters", good + "A"},
        {"space", with(7, ' ')},
        {"URL-safe minus", with(7, '-')},
        {"URL-safe underscore", with(7, '_')},
        {"padding before the last group", with(100, '=')},
        {"padding inside the last group", with(309, '=')},
        {"no padding at the end", with(311, 'A')},
        {"NUL byte", with(0, '\0')},
        {"empty", ""},
    };
    for (const auto& [name, text] : bad) {
        ManifestBytes out{};
        EXPECT_FALSE(decode_manifest_text(text, out)) << name;
    }
}

TEST(DigestHex, DecodesEitherCaseAndPrintsLowercase) {
    // Mixed case on purpose; only the first 64 characters are decoded.
    const std::string mixed =
        "00FFa0B1c2D3e4F5060708090a0B0c0D0e0F101112131415161718191A1b1C1d1E1f";
    Digest digest{};
    ASSERT_TRUE(decode_digest_hex(mixed.substr(0, 64), digest));
    EXPECT_EQ(digest[0], 0x00);
    EXPECT_EQ(digest[1], 0xff);
    EXPECT_EQ(digest[2], 0xa0);
    EXPECT_EQ(digest_to_hex(digest),
              "00ffa0b1c2d3e4f5060708090a0b0c0d0e0f101112131415161718191a1b1c1d");
}

TEST(DigestHex, RefusesWrongLengthOrCharacters) {
    const std::string good(64, 'a');
    // Wrong length (63, 65 or 0 characters), a non-hex letter, and an embedded space.
    const std::string bad[] = {good.substr(0, 63),          good + "a",
                               std::string(63, 'a') + "g",  "x" + std::string(63, '0'),
                               std::string(62, '0') + " 0", ""};
    for (const std::string& text : bad) {
        Digest digest{};
        EXPECT_FALSE(decode_digest_hex(text, digest)) << text;
    }
}

} // namespace
} // namespace talvek::guard
