// Outlines of stored snapshots: written in the import's transaction, read back by runs and job
// pinning in place of the whole record.
#pragma once

#include "analysis/argument_outline.hpp"
#include "store/database.hpp"

#include <memory>
#include <string>

namespace talvek::service {

// Stores beside the snapshot's record its outline, as analysis::outline_of worked it out from
// the facts gathered while the record was written. Facts that did not fit keep none: the
// record is then read whole, as before outlines.
Status keep_outline(store::Connection& c, const std::string& project_id,
                    const std::string& snapshot_id, const Result<std::string>& outline);

// The stored outline of that snapshot; null when it has none (stored before outlines) or the
// store fails, so that callers fall back to the record.
std::shared_ptr<const analysis::OutlinedArgument>
stored_outline(store::Database& db, const std::string& project_id, const std::string& snapshot_id);

} // namespace talvek::service
