// Finding a stored value's row and reading it in place, shared by the stores of large values.
#pragma once

#include "store/sqlite_connection.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace talvek::store {

using BlobHandle = std::unique_ptr<sqlite3_blob, decltype(&sqlite3_blob_close)>;

// The row id `sql` selects for a project's snapshot (bound as its two parameters), found
// without reading the large value itself; nothing when there is no such row.
Result<std::optional<std::int64_t>> snapshot_row_id(Connection& c, const char* sql,
                                                    const std::string& project_id,
                                                    const std::string& snapshot_id);

// The snapshot's own row in the snapshots table; nothing when the project has no such snapshot.
Result<std::optional<std::int64_t>> snapshot_seq(Connection& c, const std::string& project_id,
                                                 const std::string& snapshot_id);

} // namespace talvek::store
