// Sign-off of one node: reading its policy and history, taking a decision, verifying the
// ledger and building a node's audit manifest. Answers are JSON texts ready to send.
#pragma once

#include "service/outcome.hpp"
#include "store/database.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvek::signoff {

// The node's SignoffRecord for the asking user; the policy is made (DRAFT, generation 1) on
// the first read of a node of the project's current snapshot. 404 for an unknown project or a
// node that neither has a policy nor is in the current snapshot; 403 for an unknown user.
service::Outcome<std::string> read_signoff(store::Database& db, const std::string& project_id,
                                           const std::string& node_id,
                                           std::string_view user_header);

// Takes the body's action and answers the updated record. 422 for a malformed body, 403 for a
// role too low or a decision on one's own edit, 409 for a stale policy generation, content
// that changed since the context was read, or an action that does not apply to the status.
service::Outcome<std::string> submit_signoff(store::Database& db, const std::string& project_id,
                                             const std::string& node_id,
                                             std::string_view user_header,
                                             const nlohmann::json& body);

// A LedgerVerification of the project's chain, or of one node's entries when the body names
// `node_id`.
service::Outcome<std::string> verify_ledger(store::Database& db, const std::string& project_id,
                                            const nlohmann::json& body);

// The node's NodeAuditManifest, with a digest over the rest of the manifest.
service::Outcome<std::string>
node_audit_manifest(store::Database& db, const std::string& project_id, const std::string& node_id);

// Every entry of the project's ledger as the history shows it, in chain order (for the audit
// archive).
Result<nlohmann::json> ledger_records(store::Database& db, const std::string& project_id);

} // namespace talvek::signoff
