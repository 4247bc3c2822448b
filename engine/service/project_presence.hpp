// Whether a project named in a request path exists, as the routes of every service ask it.
#pragma once

#include "service/outcome.hpp"
#include "store/database.hpp"

#include <optional>
#include <string>

namespace talvek::service {

// A 404 when the project is not stored, the store's fault when it cannot tell, else nothing.
std::optional<Failure> missing_project(store::Database& db, const std::string& project_id);

} // namespace talvek::service
