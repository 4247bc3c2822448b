// SHA-256 against the FIPS 180-2 vectors and the padding boundaries (55/56/63/64 bytes and the
// 200-byte canonical form, which needs a second final block).
#include "manifest_text.hpp"
#include "sha256.hpp"

#include <gtest/gtest.h>
#include <string>

namespace talvek::guard {
namespace {

// A message with its expected digest in lowercase hex.
struct Vector {
    std::string message;
    const char* hex;
};

// Lowercase hex, so expected strings compare directly.
std::string hash_hex(const std::string& message) {
    return digest_to_hex(
        sha256(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
}

// The million-byte message runs through many blocks, so state is carried across compression
// rounds.
TEST(Sha256, MatchesStandardVectors) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmno"
         "pq"
         "rlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(hash_hex(v.message), v.hex) << "length " << v.message.size();
    }
}

// Padding needs one 0x80 byte and an 8-byte length: 55 + 1 + 8 = 64 fills one block exactly, 56
// pushes the length into a new block, 63 and 64 sit at the block edge, and 119 = 64 + 55 is the
// two-block counterpart of 55.
TEST(Sha256, HandlesEveryPaddingBoundary) {
    const std::pair<std::size_t, const char*> lengths[] = {
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {200, "c2a908d98f5df987ade41b5fce213067efbcc21ef2240212a41e54b5e7c28ae5"},
    };
    for (const auto& [length, hex] : lengths) {
        // Every message is that many copies of 'a'.
        EXPECT_EQ(hash_hex(std::string(length, 'a')), hex) << "length " << length;
    }
}

} // namespace
} // namespace talvek::guard
