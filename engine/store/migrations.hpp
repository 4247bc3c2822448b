// Forward-only schema migrations keyed by PRAGMA user_version.
#pragma once

#include "store/sqlite_connection.hpp"

namespace talvek::store {

// Brings the schema up to the newest version in one transaction per step. Fails on a database
// written by a newer engine rather than guessing at its layout.
Status migrate(Connection& connection);

int latest_schema_version();

} // namespace talvek::store
