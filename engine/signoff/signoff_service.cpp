/*
 * Implements the sign-off endpoints over a store::Database, doing every storage access through
 * db.read and db.write callbacks. A read or a decision first resolves the signer. Next,
 * ensure_policy creates the node's policy, bound to the current snapshot, if it has none. Finally
 * answer_record reloads the policy and its ledger history and builds the record text, including
 * the actions the signer may take. submit_signoff runs decide and refusal_of, the policy update
 * and the ledger append inside a single write callback. Verification and the audit manifest read
 * ledger rows and wrap them in JSON with digests.
 */
#include "signoff/signoff_service.hpp"

#include "common/canonical_json.hpp"
#include "common/clock.hpp"
#include "common/digest.hpp"
#include "core/random.hpp"
#include "service/project_presence.hpp"
#include "service/snapshot_records.hpp"
#include "signoff/audit_ledger.hpp"
#include "signoff/node_content.hpp"
#include "signoff/policy_store.hpp"
#include "signoff/signer.hpp"
#include "signoff/signoff_rules.hpp"
#include "signoff/submission.hpp"
#include "store/project_store.hpp"

namespace talvek::signoff {
namespace {

using nlohmann::json;
using service::failure;
using service::Failure;
using service::Outcome;

// Dumps compactly. The replace handler substitutes invalid UTF-8 instead of throwing during the
// dump.
std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A stored role name that role_from_name does not recognise falls back to the default threshold
// for that slot instead of failing.
users::Role role_or(const std::string& name, users::Role fallback) {
    return users::role_from_name(name).value_or(fallback);
}

PolicyState state_of(const PolicyRow& row) {
    return PolicyState{row.status, row.last_editor_user_id,
                       role_or(row.min_view_role, users::Role::viewer),
                       role_or(row.min_edit_role, users::Role::editor),
                       role_or(row.min_approve_role, users::Role::approver)};
}

// The three optional fields are left out when empty, following PolicyRow's rule that empty means
// no value. The snapshot binding is not included here; it goes into authorization_context.
json policy_json(const PolicyRow& row) {
    json policy = {{"policy_id", row.policy_id},
                   {"project_id", row.project_id},
                   {"node_id", row.node_id},
                   {"min_view_role", row.min_view_role},
                   {"min_edit_role", row.min_edit_role},
                   {"min_approve_role", row.min_approve_role},
                   {"policy_generation", row.generation},
                   {"current_signoff_status", row.status},
                   {"created_at", row.created_at},
                   {"updated_at", row.updated_at},
                   {"updated_by", row.updated_by}};
    if (!row.last_editor_user_id.empty())
        policy["last_editor_user_id"] = row.last_editor_user_id;
    if (!row.last_signoff_user_id.empty())
        policy["last_signoff_user_id"] = row.last_signoff_user_id;
    if (!row.last_signoff_timestamp.empty())
        policy["last_signoff_timestamp"] = row.last_signoff_timestamp;
    return policy;
}

// Joins the stored entry texts with commas, so an empty history gives "[]".
std::string joined_entries(const std::vector<LedgerRow>& rows) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i)
            out += ',';
        out += entry_record_text(rows[i]);
    }
    return out + "]";
}

// History entries are spliced in as stored text: they are never re-parsed to be answered.
std::string record_text(const PolicyRow& row, const std::vector<LedgerRow>& history,
                        const Signer& signer) {
    // The record is assembled as text so that each history entry goes in exactly as
    // entry_record_text returns it. Only the policy, the context and the allowed actions pass
    // through dump.
    const json context = {{"snapshot_id", row.snapshot_id},
                          {"snapshot_digest", row.snapshot_digest},
                          {"node_content_digest", row.node_content_digest}};
    json allowed = allowed_actions(state_of(row), Asker{signer.user_id, signer.role});
    // A node gone from the current snapshot can be read but not decided on.
    if (row.node_content_digest.empty() && !allowed.empty())
        allowed = json::array({"VIEW"});
    return "{\"policy\":" + dump(policy_json(row)) + ",\"authorization_context\":" + dump(context) +
           ",\"audit_history\":" + joined_entries(history) +
           ",\"allowed_actions\":" + dump(allowed) + ",\"trusted\":false}";
}

// A not_found error from find_signer becomes a 403. Any other error is reported as internal.
Outcome<Signer> resolve_signer(store::Database& db, std::string_view user_header) {
    auto signer =
        db.read<Signer>([&](store::Connection& c) { return find_signer(c, user_header); });
    if (signer)
        return std::move(*signer);
    if (signer.error().code == ErrorCode::not_found)
        return failure(403, "the user is not known to the engine");
    return service::internal(signer.error());
}

// Holds one look at a project: whether it exists, whether the node already has a policy, and the
// newest snapshot. When project is false, the other two keep their defaults.
struct Probe {
    bool project = false;
    bool policy = false;
    std::optional<CurrentSnapshot> snapshot;
};

Result<Probe> probe(store::Connection& c, const std::string& project_id,
                    const std::string& node_id) {
    Probe found;
    auto project = store::find_project(c, project_id);
    if (!project)
        return project.error();
    // Returns early for an unknown project, so the policy and snapshot queries are never run.
    if (!(found.project = project->has_value()))
        return found;
    auto policy = find_policy(c, project_id, node_id);
    if (!policy)
        return policy.error();
    found.policy = policy->has_value();
    auto snapshot = current_snapshot(c, project_id);
    if (!snapshot)
        return snapshot.error();
    found.snapshot = std::move(*snapshot);
    return found;
}

// Starts from PolicyRow's defaults, so a new policy is DRAFT at generation 1 with the viewer,
// editor and approver thresholds. created_at and updated_at share a single clock reading.
PolicyRow fresh_policy(const std::string& project_id, const std::string& node_id,
                       const CurrentSnapshot& snapshot, std::string digest) {
    PolicyRow row;
    row.project_id = project_id;
    row.node_id = node_id;
    row.policy_id = random_id("policy-");
    row.created_at = row.updated_at = utc_now_iso();
    row.updated_by = "talvek-engine";
    row.snapshot_id = snapshot.snapshot_id;
    row.snapshot_digest = snapshot.graph_digest;
    row.node_content_digest = std::move(digest);
    return row;
}

// Makes the node's policy when it has none, bound to the current snapshot. The digest is read
// outside the write; if an import lands in between, the policy would be bound to an old
// snapshot, so the write checks the snapshot is still current and tries again.
Outcome<Unit> ensure_policy(store::Database& db, const std::string& project_id,
                            const std::string& node_id) {
    // Each round probes, computes the node digest outside the write, and then probes again inside
    // it. Example: if an import adds a snapshot between the first probe and the write, the write
    // sees a different snapshot_id and returns false. The next round then binds the policy to the
    // newer snapshot.
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto found =
            db.read<Probe>([&](store::Connection& c) { return probe(c, project_id, node_id); });
        if (!found)
            return service::internal(found.error());
        if (!found->project)
            return failure(404, "project '" + project_id + "' does not exist");
        if (found->policy)
            return Unit{};
        if (!found->snapshot)
            return failure(404, "project '" + project_id + "' has no snapshot yet");
        // Reads the snapshot record through db rather than through a connection, so it happens
        // outside the probe's read.
        const auto record = service::snapshot_record(db, project_id, found->snapshot->snapshot_id);
        if (!record || !record->contains("graph"))
            return failure(500, "the project's current snapshot could not be read");
        // An empty digest is treated as the node being absent from the snapshot, and is answered
        // with 404.
        std::string digest = node_content_digest(record->at("graph"), node_id);
        if (digest.empty())
            return failure(404, "node '" + node_id + "' is not in the project's current snapshot");
        const PolicyRow row =
            fresh_policy(project_id, node_id, *found->snapshot, std::move(digest));
        auto made = db.write<bool>([&](store::Connection& c) -> Result<bool> {
            auto again = probe(c, project_id, node_id);
            if (!again)
                return again.error();
            // Another request created the policy first. That counts as success, so concurrent
            // first reads do not both insert.
            if (again->policy)
                return true;
            // Returns false rather than an error to mark the snapshot as stale, so the loop
            // retries instead of failing.
            if (!again->snapshot || again->snapshot->snapshot_id != row.snapshot_id)
                return false;
            if (auto s = insert_policy(c, row); !s)
                return s.error();
            return true;
        });
        if (!made)
            return service::internal(made.error());
        if (*made)
            return Unit{};
    }
    // Reached only after four rounds that each found the snapshot changed during the write.
    return failure(409, "the project changed while the sign-off policy was made; try again");
}

struct PolicyWithHistory {
    PolicyRow policy;
    std::vector<LedgerRow> history;
};

// Fails with not_found when the node has no policy; answer_record passes that error to
// service::refusal. The history comes from node_entries in the same read.
Result<PolicyWithHistory> load(store::Connection& c, const std::string& project_id,
                               const std::string& node_id) {
    auto policy = find_policy(c, project_id, node_id);
    if (!policy)
        return policy.error();
    if (!*policy)
        return make_error(ErrorCode::not_found, "node '" + node_id + "' has no sign-off policy");
    auto history = node_entries(c, project_id, node_id);
    if (!history)
        return history.error();
    return PolicyWithHistory{std::move(**policy), std::move(*history)};
}

Outcome<std::string> answer_record(store::Database& db, const std::string& project_id,
                                   const std::string& node_id, const Signer& signer) {
    auto loaded = db.read<PolicyWithHistory>(
        [&](store::Connection& c) { return load(c, project_id, node_id); });
    if (!loaded)
        return service::refusal(loaded.error());
    // The view threshold comes from the stored policy as it is now read, parsed with the same
    // fallbacks that state_of uses.
    if (!users::role_allows(signer.role, state_of(loaded->policy).min_view_role))
        return failure(403, std::string("the role ") + users::role_name(signer.role) +
                                " may not view this node's sign-off");
    return record_text(loaded->policy, loaded->history, signer);
}

// Takes previous_state from before, and the new state, generation, timestamp and snapshot binding
// from after. Example: approving a policy at generation 3 logs previous_state IN_REVIEW, new_state
// APPROVED and policy_generation 4. The rationale is left out when empty.
json entry_for(const PolicyRow& before, const PolicyRow& after, const Signer& signer, Action action,
               const std::string& rationale) {
    json entry = {{"action", action_name(action)},
                  {"timestamp", after.updated_at},
                  {"user_id", signer.user_id},
                  {"user_display_name", signer.display_name},
                  {"role_at_action", users::role_name(signer.role)},
                  {"previous_state", before.status},
                  {"new_state", after.status},
                  {"policy_generation", after.generation},
                  {"snapshot_id", after.snapshot_id},
                  {"snapshot_digest", after.snapshot_digest},
                  {"node_content_digest", after.node_content_digest}};
    if (!rationale.empty())
        entry["rationale"] = rationale;
    return entry;
}

// The checks in the order a client can act on them: who asks, then whether the record it read
// is still current, then whether the action applies.
std::optional<Failure> refusal_of(const PolicyRow& policy, const Submission& submission,
                                  const Decision& decision) {
    // A role refusal wins over everything else. Example: an approver sending expected_generation 2
    // to a policy at generation 3 gets the generation 409 even if the action would also be a
    // wrong-state refusal. This tells the client to reread before anything else.
    if (decision.refusal == Refusal::role_too_low)
        return failure(403, decision.message);
    if (submission.expected_generation != policy.generation)
        return failure(409, "expected policy generation " +
                                std::to_string(submission.expected_generation) +
                                " but the sign-off policy is at generation " +
                                std::to_string(policy.generation));
    // A policy bound to a node that is absent from the snapshot refuses every action, whatever
    // digest was submitted.
    if (policy.node_content_digest.empty())
        return failure(409, "the node is not in the project's current snapshot");
    if (submission.node_content_digest != policy.node_content_digest)
        return failure(409, "the node's content changed since the sign-off was read (snapshot " +
                                policy.snapshot_id + ")");
    // Own-edit is checked only after the generation and content checks, and is answered with 403.
    // Any remaining refusal is a wrong state and is answered with 409.
    if (decision.refusal == Refusal::own_edit)
        return failure(403, decision.message);
    if (decision.refusal)
        return failure(409, decision.message);
    return std::nullopt;
}

// Takes the row by value and returns a changed copy, so the caller keeps the before row for the
// ledger entry. Every accepted action raises the generation by one, which makes any other client's
// expected_generation stale. The sign-off timestamp is the same value as updated_at.
PolicyRow applied(PolicyRow row, const Decision& decision, const Signer& signer) {
    row.status = decision.new_status;
    row.generation += 1;
    row.updated_at = utc_now_iso();
    row.updated_by = signer.user_id;
    if (decision.records_editor)
        row.last_editor_user_id = signer.user_id;
    if (decision.records_signoff) {
        row.last_signoff_user_id = signer.user_id;
        row.last_signoff_timestamp = row.updated_at;
    }
    return row;
}

// Empty root and latest digests are written as JSON null.
json verification_json(const ChainCheck& check, const std::optional<std::string>& node_id) {
    json out = {{"is_valid", check.valid},
                {"total_records", check.total},
                {"root_digest", check.root_digest.empty() ? json() : json(check.root_digest)},
                {"latest_digest", check.latest_digest.empty() ? json() : json(check.latest_digest)},
                {"verified_at", utc_now_iso()},
                {"scope", node_id ? "node" : "project"}};
    // node_id appears only in node scope.
    if (node_id)
        out["node_id"] = *node_id;
    if (!check.valid) {
        out["error_message"] = check.error_message;
        out["tampered_log_id"] = *check.tampered_log_id;
    }
    return out;
}

// A hand-edited row may not parse; it is still listed, as stored.
json entries_json(const std::vector<LedgerRow>& rows) {
    json entries = json::array();
    for (const LedgerRow& row : rows) {
        json entry = json::parse(entry_record_text(row), nullptr, false);
        entries.push_back(entry.is_discarded() ? json{{"log_id", row.log_id}, {"entry", row.entry}}
                                               : std::move(entry));
    }
    return entries;
}

} // namespace

// Unknown users are refused before ensure_policy runs, so a refused user never causes a policy to
// be created.
Outcome<std::string> read_signoff(store::Database& db, const std::string& project_id,
                                  const std::string& node_id, std::string_view user_header) {
    auto signer = resolve_signer(db, user_header);
    if (!signer.ok())
        return signer.failure();
    if (auto made = ensure_policy(db, project_id, node_id); !made.ok())
        return made.failure();
    return answer_record(db, project_id, node_id, signer.value());
}

Outcome<std::string> submit_signoff(store::Database& db, const std::string& project_id,
                                    const std::string& node_id, std::string_view user_header,
                                    const json& body) {
    // The body is validated before the user is looked up, so a malformed body gets its issues back
    // even when the user is unknown.
    auto submission = parse_submission(body);
    if (!submission.submission)
        return service::invalid(submission.issues);
    auto signer = resolve_signer(db, user_header);
    if (!signer.ok())
        return signer.failure();
    if (auto made = ensure_policy(db, project_id, node_id); !made.ok())
        return made.failure();
    const Submission& wanted = *submission.submission;
    const Signer& who = signer.value();
    // Carries the client-facing failure out of the write callback. The callback returns a conflict
    // error before the update and append are reached.
    std::optional<Failure> refused;
    auto stored = db.write<Unit>([&](store::Connection& c) -> Status {
        auto policy = find_policy(c, project_id, node_id);
        if (!policy)
            return policy.error();
        if (!*policy)
            return make_error(ErrorCode::not_found, "node '" + node_id + "' has no policy");
        const PolicyRow& before = **policy;
        const Decision decision =
            decide(state_of(before), Asker{who.user_id, who.role}, wanted.action);
        if ((refused = refusal_of(before, wanted, decision)))
            return make_error(ErrorCode::conflict, "refused");
        const PolicyRow after = applied(before, decision, who);
        if (auto s = update_policy(c, after); !s)
            return s;
        auto appended = append_entry(
            c, project_id, node_id, entry_for(before, after, who, wanted.action, wanted.rationale));
        if (!appended)
            return appended.error();
        return ok_status();
    });
    // Checked before stored: a refusal also leaves stored holding an error, and this answers with
    // the specific failure instead.
    if (refused)
        return *refused;
    if (!stored)
        return service::refusal(stored.error());
    // Rebuilds the answer in a separate read after the write, using the already resolved signer.
    return answer_record(db, project_id, node_id, who);
}

Outcome<std::string> verify_ledger(store::Database& db, const std::string& project_id,
                                   const json& body) {
    std::optional<std::string> node_id;
    // A node_id that is absent or null means project scope. Any other non-string value, or an
    // empty string, is rejected as invalid.
    if (!body.is_object())
        return service::invalid({{"the body must be a JSON object", json::array({"body"})}});
    if (const auto node = body.find("node_id"); node != body.end() && !node->is_null()) {
        if (!node->is_string() || node->get_ref<const std::string&>().empty())
            return service::invalid(
                {{"'node_id' must be a non-empty text", json::array({"body", "node_id"})}});
        node_id = node->get<std::string>();
    }
    // The project's existence is checked before the chain is read.
    if (auto missing = service::missing_project(db, project_id))
        return *missing;
    auto check = db.read<ChainCheck>(
        [&](store::Connection& c) { return verify_chain(c, project_id, node_id); });
    if (!check)
        return service::internal(check.error());
    return dump(verification_json(*check, node_id));
}

// Returns a Result rather than an Outcome, so storage errors pass through for the caller to map.
Result<json> ledger_records(store::Database& db, const std::string& project_id) {
    auto rows = db.read<std::vector<LedgerRow>>(
        [&](store::Connection& c) { return project_entries(c, project_id); });
    if (!rows)
        return rows.error();
    return entries_json(*rows);
}

Outcome<std::string> node_audit_manifest(store::Database& db, const std::string& project_id,
                                         const std::string& node_id) {
    if (auto missing = service::missing_project(db, project_id))
        return *missing;
    auto rows = db.read<std::vector<LedgerRow>>(
        [&](store::Connection& c) { return node_entries(c, project_id, node_id); });
    if (!rows)
        return service::internal(rows.error());
    json entries = entries_json(*rows);
    // The genesis and latest digests are those of the first and last rows returned, and are null
    // when the node has no history.
    json manifest = {{"schema_version", "talvek-audit-manifest/0.1"},
                     {"project_id", project_id},
                     {"node_id", node_id},
                     {"total_records", rows->size()},
                     {"genesis_digest", rows->empty() ? json() : json(rows->front().entry_digest)},
                     {"latest_digest", rows->empty() ? json() : json(rows->back().entry_digest)},
                     {"generated_at", utc_now_iso()},
                     {"entries", std::move(entries)},
                     {"trusted", false}};
    // The digest covers every other member, so a saved manifest can be checked on its own.
    manifest["manifest_digest"] = sha256_hex(canonical_json(manifest));
    return dump(manifest);
}

} // namespace talvek::signoff
