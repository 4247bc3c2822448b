// SHA-256 for the parameter digest. The guard may depend on nothing beyond the standard
// library, so it carries its own implementation (checked against the standard test vectors).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace talvek::guard {

using Digest = std::array<std::uint8_t, 32>;

// Hash state after whole 64-byte blocks, so that a prefix that does not change is compressed
// once and only the tail is hashed on each call.
struct Sha256Midstate {
    std::uint32_t words[8];
    std::uint64_t length; // bytes compressed so far
};

Sha256Midstate sha256_start();

// Compresses `blocks` whole 64-byte blocks at `data` into `state`.
void sha256_absorb(Sha256Midstate& state, const std::uint8_t* data, std::size_t blocks);

// Hashes the remaining `size` bytes (any length) and pads. Allocates nothing.
Digest sha256_finish(Sha256Midstate state, const std::uint8_t* tail, std::size_t size);

// Digest of `size` bytes at `data`. Allocates nothing.
Digest sha256(const std::uint8_t* data, std::size_t size);

} // namespace talvek::guard
