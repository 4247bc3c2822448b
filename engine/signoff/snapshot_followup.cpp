/*
 * Rebinds every sign-off policy of a project to a newly imported snapshot and applies what a
 * content change means for each one. follow_snapshot loads the project's policies and looks up the
 * importer once. It then gets the new content digest of every policy's node in one call and
 * rewrites each policy row in turn. An APPROVED node whose digest changed becomes INVALIDATED with
 * a raised generation, and invalidation_entry builds the ledger entry that is appended right after
 * that row is stored. The first failing store call ends the loop and its status is returned, while
 * rows already written stay inside the caller's transaction.
 */
#include "signoff/snapshot_followup.hpp"

#include "common/clock.hpp"
#include "signoff/audit_ledger.hpp"
#include "signoff/node_content.hpp"
#include "signoff/policy_store.hpp"
#include "signoff/signer.hpp"

namespace talvek::signoff {
namespace {

using nlohmann::json;

// The two states come from the rows before and after the change. The timestamp, generation and
// snapshot binding come from the new row, and the actor fields come from the importer, so the
// importer is recorded as the one who invalidated.
json invalidation_entry(const PolicyRow& before, const PolicyRow& after, const Signer& importer) {
    return {{"action", "INVALIDATE"},
            {"timestamp", after.updated_at},
            {"user_id", importer.user_id},
            {"user_display_name", importer.display_name},
            {"role_at_action", users::role_name(importer.role)},
            {"previous_state", before.status},
            {"new_state", after.status},
            {"rationale", "the node's content changed in snapshot " + after.snapshot_id},
            {"policy_generation", after.generation},
            {"snapshot_id", after.snapshot_id},
            {"snapshot_digest", after.snapshot_digest},
            {"node_content_digest", after.node_content_digest}};
}

} // namespace

Status follow_snapshot(store::Connection& c, const NewSnapshot& snapshot,
                       std::string_view importer_header) {
    // A project without policies returns before the importer is looked up, so a failing lookup
    // cannot fail an import for such a project.
    auto policies = project_policies(c, snapshot.project_id);
    if (!policies)
        return policies.error();
    if (policies->empty())
        return ok_status();
    auto importer = find_signer(c, importer_header);
    if (!importer)
        return importer.error();
    // Each node id is collected once, even when several policies share it, before the digests are
    // computed.
    std::set<std::string> ids;
    for (const auto& policy : *policies)
        ids.insert(policy.node_id);
    const auto digests = node_content_digests(snapshot.record, *snapshot.nodes, ids);
    // One timestamp for the whole import, so every invalidation made here carries the same
    // updated_at.
    const std::string now = utc_now_iso();
    for (const PolicyRow& before : *policies) {
        PolicyRow after = before;
        after.snapshot_id = snapshot.snapshot_id;
        after.snapshot_digest = snapshot.graph_digest;
        const auto found = digests.find(before.node_id);
        // A node missing from the new snapshot gets an empty digest, which differs from any
        // earlier non-empty digest and so counts as a change.
        after.node_content_digest = found == digests.end() ? std::string() : found->second;
        const bool changed = after.node_content_digest != before.node_content_digest;
        // An empty importer id leaves the last editor as it was, even when the content changed.
        if (changed && !importer->user_id.empty())
            after.last_editor_user_id = importer->user_id;
        // Only APPROVED nodes are invalidated. For example, an IN_REVIEW node whose content
        // changed keeps its status and generation but still gets the new digest and last editor.
        const bool invalidates = changed && before.status == "APPROVED";
        if (invalidates) {
            after.status = "INVALIDATED";
            after.generation += 1;
            after.updated_at = now;
            after.updated_by = importer->user_id;
        }
        // Every policy is written, changed or not, so unchanged ones also move to the new snapshot
        // id and digest.
        if (auto s = update_policy(c, after); !s)
            return s;
        // The ledger entry is appended only after its row update has succeeded.
        if (invalidates) {
            auto appended = append_entry(c, snapshot.project_id, before.node_id,
                                         invalidation_entry(before, after, *importer));
            if (!appended)
                return appended.error();
        }
    }
    return ok_status();
}

} // namespace talvek::signoff
