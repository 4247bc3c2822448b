// Rows of analysis runs and their artifacts.
#pragma once

#include "store/sqlite_connection.hpp"

#include <optional>
#include <string>
#include <vector>

namespace talvek::store {

struct ArtifactRow {
    std::string media_type;
    std::string digest;
    std::string content;
};

Status insert_run(Connection& c, const std::string& project_id, const std::string& run_id,
                  const std::string& record);
Status insert_artifact(Connection& c, const std::string& run_id, const std::string& media_type,
                       const std::string& digest, const std::string& content);
Result<std::vector<std::string>> run_records(Connection& c, const std::string& project_id);

// Empty when the project has no such run or the run has no artifact.
Result<std::optional<ArtifactRow>> find_artifact(Connection& c, const std::string& project_id,
                                                 const std::string& run_id);

} // namespace talvek::store
