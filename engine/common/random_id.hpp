// Unpredictable identifiers from the kernel's random generator.
#pragma once

#include <string>

namespace talvek {

// prefix + 2*bytes lowercase hex characters. Aborts the process if the kernel cannot give
// randomness: ids that might repeat would silently merge records.
std::string random_id(const std::string& prefix, std::size_t bytes = 8);

} // namespace talvek
