/*
 * Turns a decision request body into a Submission. Each field is checked on its own, and every
 * problem is collected as an issue located under "body" instead of stopping at the first one.
 * require_text handles the three required id and digest strings, while action, rationale and
 * expected generation each have their own rules. A Submission is set only when no issue was found,
 * so callers get either a complete submission or the full list of problems.
 */
#include "signoff/submission.hpp"

namespace talvek::signoff {
namespace {

using nlohmann::json;

// Accepts only a present, string-typed, non-empty value. A missing key, a number or "" all produce
// the same issue naming the key, and out is left unchanged.
void require_text(const json& body, const char* key, std::string& out,
                  std::vector<graph::Issue>& issues) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        issues.push_back(
            {std::string("'") + key + "' must be a non-empty text", json::array({"body", key})});
    else
        out = found->get<std::string>();
}

} // namespace

ParsedSubmission parse_submission(const json& body) {
    ParsedSubmission parsed;
    auto& issues = parsed.issues;
    // A non-object body gets a single issue and no field checks.
    if (!body.is_object()) {
        issues.push_back({"the body must be a JSON object", json::array({"body"})});
        return parsed;
    }
    Submission s;
    const auto action = body.find("action");
    // A non-string action, or a name that action_from_name does not know, yields nullopt and the
    // one issue listing the accepted actions.
    const auto known = action != body.end() && action->is_string()
                           ? action_from_name(action->get<std::string>())
                           : std::nullopt;
    if (!known)
        issues.push_back({"'action' must be SUBMIT_REVIEW, APPROVE, REJECT or REVOKE",
                          json::array({"body", "action"})});
    else
        s.action = *known;
    const auto rationale = body.find("rationale");
    // An absent or null rationale counts as none and raises no issue.
    if (rationale != body.end() && !rationale->is_null()) {
        // The checks run in this order: type, then size in bytes, then whether any non-whitespace
        // character exists. For example, 5000 'x' fails the 4000-byte limit, while "   " passes
        // both checks and leaves the rationale empty.
        if (!rationale->is_string())
            issues.push_back({"'rationale' must be a text", json::array({"body", "rationale"})});
        else if (rationale->get_ref<const std::string&>().size() > kMaxRationaleBytes)
            issues.push_back(
                {"'rationale' may hold at most " + std::to_string(kMaxRationaleBytes) + " bytes",
                 json::array({"body", "rationale"})});
        else if (rationale->get_ref<const std::string&>().find_first_not_of(" \t\r\n") !=
                 std::string::npos)
            s.rationale = rationale->get<std::string>(); // blank counts as none
    }
    require_text(body, "snapshot_id", s.snapshot_id, issues);
    require_text(body, "snapshot_digest", s.snapshot_digest, issues);
    require_text(body, "node_content_digest", s.node_content_digest, issues);
    const auto generation = body.find("expected_policy_generation");
    // Requires a JSON integer of at least 1, so the string "1", a float and 0 are all refused.
    if (generation == body.end() || !generation->is_number_integer() ||
        generation->get<std::int64_t>() < 1)
        issues.push_back({"'expected_policy_generation' must be a positive integer",
                          json::array({"body", "expected_policy_generation"})});
    else
        s.expected_generation = generation->get<std::int64_t>();
    // A partial submission is never returned: any issue leaves submission empty.
    if (issues.empty())
        parsed.submission = std::move(s);
    return parsed;
}

} // namespace talvek::signoff
