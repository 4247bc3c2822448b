// ZIP archives built in memory with libzip.
#pragma once

#include "core/result.hpp"

#include <string>
#include <vector>

namespace talvek::analysis {

struct ZipEntry {
    std::string name;
    std::string bytes;
};

// The archive's bytes, entries deflated and in the given order. Fails with internal.
Result<std::string> write_zip(const std::vector<ZipEntry>& entries);

} // namespace talvek::analysis
