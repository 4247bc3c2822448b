// Comparison of secrets (tokens, launch keys, session cookies) whose running time does not
// depend on where the first differing byte is.
#pragma once

#include <string_view>

namespace talvek {

// Equal length and equal bytes. The length of a secret is not itself secret here (tokens have
// a fixed size), so a length mismatch may answer early; equal lengths always read every byte.
bool constant_time_equal(std::string_view presented, std::string_view expected);

} // namespace talvek
