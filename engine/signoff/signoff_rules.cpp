/*
 * Decides sign-off actions as pure functions of a policy's status, its role thresholds and the
 * asking user. decide checks the role first, then the status, and for approve and reject also the
 * separation of duties. It answers either a refusal with a message, or a new status together with
 * the user fields the caller should record. allowed_actions runs decide once per action to list
 * what the asker may do right now.
 */
#include "signoff/signoff_rules.hpp"

namespace talvek::signoff {
namespace {

// This order drives both the name lookup and the order of the allowed-actions list.
constexpr Action kAllActions[] = {Action::submit_review, Action::approve, Action::reject,
                                  Action::revoke};

Decision refused(Refusal refusal, std::string message) {
    Decision decision;
    decision.refusal = refusal;
    decision.message = std::move(message);
    return decision;
}

Decision role_refusal(const Asker& asker, Action action, users::Role needed) {
    return refused(Refusal::role_too_low, std::string("the role ") + users::role_name(asker.role) +
                                              " may not " + action_name(action) + "; this needs " +
                                              users::role_name(needed) + " or above");
}

Decision state_refusal(const PolicyState& policy, Action action) {
    return refused(Refusal::wrong_state, std::string(action_name(action)) +
                                             " does not apply to a node whose sign-off is " +
                                             policy.status);
}

// A review may be submitted from a fresh draft, after a rejection, or after an approval was
// revoked. It is refused while IN_REVIEW or APPROVED.
bool submittable(const std::string& status) {
    return status == "DRAFT" || status == "REJECTED" || status == "INVALIDATED";
}

} // namespace

std::optional<Action> action_from_name(const std::string& name) {
    for (Action action : kAllActions)
        if (name == action_name(action))
            return action;
    return std::nullopt;
}

const char* action_name(Action action) {
    switch (action) {
    case Action::submit_review:
        return "SUBMIT_REVIEW";
    case Action::approve:
        return "APPROVE";
    case Action::reject:
        return "REJECT";
    case Action::revoke:
        return "REVOKE";
    }
    // Only reached for a value outside the four enumerators. Because the name is empty,
    // action_from_name can never match it.
    return "";
}

// Approve, reject and revoke all share the approver threshold check. Example: an editor asking to
// approve an IN_REVIEW node is refused as role_too_low before the status is looked at, so the
// message names the role, not the state.
Decision decide(const PolicyState& policy, const Asker& asker, Action action) {
    Decision decision;
    if (action == Action::submit_review) {
        if (!users::role_allows(asker.role, policy.min_edit_role))
            return role_refusal(asker, action, policy.min_edit_role);
        if (!submittable(policy.status))
            return state_refusal(policy, action);
        decision.new_status = "IN_REVIEW";
        decision.records_editor = true;
        return decision;
    }
    if (!users::role_allows(asker.role, policy.min_approve_role))
        return role_refusal(asker, action, policy.min_approve_role);
    if (action == Action::revoke) {
        if (policy.status != "APPROVED")
            return state_refusal(policy, action);
        decision.new_status = "INVALIDATED";
        return decision;
    }
    if (policy.status != "IN_REVIEW")
        return state_refusal(policy, action);
    // An anonymous asker has an empty id and never matches, so the own-edit rule applies only to
    // named users.
    if (!asker.user_id.empty() && asker.user_id == policy.last_editor_user_id)
        return refused(Refusal::own_edit, std::string("separation of duties: ") + asker.user_id +
                                              " last edited this node and may not " +
                                              action_name(action) + " it");
    // Only approve or reject can reach this point, because submit and revoke have already
    // returned.
    decision.new_status = action == Action::approve ? "APPROVED" : "REJECTED";
    decision.records_signoff = true;
    return decision;
}

std::vector<std::string> allowed_actions(const PolicyState& policy, const Asker& asker) {
    // An asker below the view threshold gets an empty list, without even VIEW.
    if (!users::role_allows(asker.role, policy.min_view_role))
        return {};
    std::vector<std::string> allowed = {"VIEW"};
    for (Action action : kAllActions)
        if (!decide(policy, asker, action).refusal)
            allowed.emplace_back(action_name(action));
    return allowed;
}

} // namespace talvek::signoff
