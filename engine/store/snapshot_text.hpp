// A stored snapshot record read straight from its row into one buffer that the JSON parser can
// read in place: reading the column as text first made SQLite keep a whole copy of its own.
#pragma once

#include "store/sqlite_connection.hpp"

#include <optional>
#include <simdjson.h>
#include <string>

namespace talvek::store {

// The record of the project's snapshot with that id, if it has one. Run inside a transaction.
Result<std::optional<simdjson::padded_string>>
snapshot_record_text(Connection& c, const std::string& project_id, const std::string& snapshot_id);

} // namespace talvek::store
