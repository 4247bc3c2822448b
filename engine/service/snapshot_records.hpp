// Stored snapshot records as parsed JSON for the analyses, read once and then shared.
#pragma once

#include "store/database.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::service {

// Null when the snapshot is not stored or its record cannot be read.
std::shared_ptr<const nlohmann::json>
snapshot_record(store::Database& db, const std::string& project_id, const std::string& snapshot_id);

} // namespace talvek::service
