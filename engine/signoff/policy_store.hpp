// Rows of sign-off policies, and the project's current snapshot they are bound to. Callers run
// these inside a Database transaction.
#pragma once

#include "store/sqlite_connection.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvek::signoff {

struct PolicyRow {
    std::string project_id, node_id, policy_id;
    std::string min_view_role = "viewer", min_edit_role = "editor", min_approve_role = "approver";
    std::int64_t generation = 1;
    std::string status = "DRAFT";
    // Empty where the record has no value.
    std::string last_editor_user_id, last_signoff_user_id, last_signoff_timestamp;
    std::string created_at, updated_at, updated_by;
    // The content the policy is bound to: the project's current snapshot and the node's digest
    // in it (empty when the node is not in that snapshot).
    std::string snapshot_id, snapshot_digest, node_content_digest;
};

Result<std::optional<PolicyRow>> find_policy(store::Connection& c, const std::string& project_id,
                                             const std::string& node_id);
Result<std::vector<PolicyRow>> project_policies(store::Connection& c,
                                                const std::string& project_id);
Status insert_policy(store::Connection& c, const PolicyRow& row);
// Writes every field but the keys, the policy id and created_at.
Status update_policy(store::Connection& c, const PolicyRow& row);

struct CurrentSnapshot {
    std::string snapshot_id, graph_digest;
};
// The project's newest snapshot; empty when it has none.
Result<std::optional<CurrentSnapshot>> current_snapshot(store::Connection& c,
                                                        const std::string& project_id);

} // namespace talvek::signoff
