// Looks at an existing database file before the engine opens it for writing: a damaged file, or
// one written by a newer engine, is refused without a single byte written into it.
#pragma once

#include "core/result.hpp"

#include <string>

namespace talvek::store {

// Ok when `path` does not exist yet or passes SQLite's quick check with a schema version no
// newer than `newest_version`. Fails with ErrorCode::store_damaged (the message names the file and the
// first problem found), ErrorCode::store_version, or a plain store error when the file cannot be read.
Status check_existing_store(const std::string& path, int newest_version);

} // namespace talvek::store
