// The per-launch access token: two random version-4 UUIDs as 64 lowercase hex digits.
#pragma once

#include "core/result.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace talvek {

using RandomBytes = std::array<std::uint8_t, 32>;
// Fills the buffer from a cryptographic source; an error means no randomness is available.
using RandomSource = std::function<Status(RandomBytes&)>;

// The kernel's generator (getrandom). Blocks until it is seeded; fails only if it cannot be read.
Status system_random(RandomBytes& out);

// Fails only when the random source fails; the caller treats that as fatal.
Result<std::string> make_access_token(const RandomSource& random = system_random);

} // namespace talvek
