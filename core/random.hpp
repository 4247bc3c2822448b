// Randomness from the kernel's generator (getrandom): tokens, keys and record ids.
#pragma once

#include "core/result.hpp"

#include <cstddef>
#include <string>

namespace talvek {

// Fills `size` bytes. Blocks until the generator is seeded; fails (random_unavailable) only when
// it cannot be read.
Status fill_random(unsigned char* out, std::size_t size);

// prefix + 2*bytes lowercase hex characters. Aborts the process if the kernel gives no
// randomness: ids that might repeat would silently merge records.
std::string random_id(const std::string& prefix, std::size_t bytes = 8);

} // namespace talvek
