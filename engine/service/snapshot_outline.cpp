/*
 * Writes a snapshot's outline text beside it when one was worked out, and reads it back as a
 * parsed outline, turning a failed read or a missing row into null.
 */
#include "service/snapshot_outline.hpp"

#include "store/snapshot_outline_store.hpp"

namespace talvek::service {

Status keep_outline(store::Connection& c, const std::string& project_id,
                    const std::string& snapshot_id, const Result<std::string>& outline) {
    // A failed outline stores nothing and still returns success, so the caller's transaction is
    // not aborted over it.
    if (!outline)
        return ok_status();
    return store::insert_snapshot_outline(c, project_id, snapshot_id, *outline);
}

std::shared_ptr<const analysis::OutlinedArgument>
stored_outline(store::Database& db, const std::string& project_id, const std::string& snapshot_id) {
    auto bytes = db.read<std::optional<std::string>>(
        [&](store::Connection& c) { return store::snapshot_outline(c, project_id, snapshot_id); });
    // bytes is empty when the read fails, and *bytes is empty when the snapshot has no stored
    // outline.
    if (!bytes || !*bytes)
        return nullptr;
    return analysis::read_outline(std::move(**bytes));
}

} // namespace talvek::service
