/*
 * Looks the project up in one read transaction and reports only a failure: nothing when the row
 * exists, a 404 naming the id when it does not.
 */
#include "service/project_presence.hpp"

#include "store/project_store.hpp"

namespace talvek::service {

std::optional<Failure> missing_project(store::Database& db, const std::string& project_id) {
    auto found = db.read<bool>([&](store::Connection& c) -> Result<bool> {
        auto project = store::find_project(c, project_id);
        if (!project)
            return project.error();
        return project->has_value();
    });
    // A store error goes through internal, which hides its message and names only the causes a
    // user can mend.
    if (!found)
        return internal(found.error());
    if (!*found)
        return failure(404, "project '" + project_id + "' does not exist");
    return std::nullopt;
}

} // namespace talvek::service
