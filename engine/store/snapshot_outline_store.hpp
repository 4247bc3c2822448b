// The stored outline of a snapshot's argument: one block per snapshot, written in the import's
// transaction and read back whole.
#pragma once

#include "store/sqlite_connection.hpp"

#include <optional>
#include <string>

namespace talvek::store {

// Stores `outline` for the project's snapshot with that id, which must already be stored.
Status insert_snapshot_outline(Connection& c, const std::string& project_id,
                               const std::string& snapshot_id, const std::string& outline);

// The outline of that snapshot, if one was stored (snapshots older than outlines have none).
Result<std::optional<std::string>> snapshot_outline(Connection& c, const std::string& project_id,
                                                    const std::string& snapshot_id);

// `length` bytes of that snapshot's record from `offset`; nothing when the snapshot is not
// stored or its record is shorter.
Result<std::optional<std::string>> snapshot_record_part(Connection& c,
                                                        const std::string& project_id,
                                                        const std::string& snapshot_id,
                                                        std::size_t offset, std::size_t length);

} // namespace talvek::store
