// Who may take which sign-off action on a node, and where each action leads. Plain functions
// over the policy's state: the service applies them inside its transaction.
#pragma once

#include "users/role.hpp"

#include <optional>
#include <string>
#include <vector>

namespace talvek::signoff {

enum class Action { submit_review, approve, reject, revoke };

// Empty for a name that is not one of the four actions ("VIEW" included: it changes nothing).
std::optional<Action> action_from_name(const std::string& name);
const char* action_name(Action action);

// The part of a policy the rules read.
struct PolicyState {
    std::string status; // DRAFT, IN_REVIEW, APPROVED, REJECTED or INVALIDATED
    std::string last_editor_user_id;
    users::Role min_view_role = users::Role::viewer;
    users::Role min_edit_role = users::Role::editor;
    users::Role min_approve_role = users::Role::approver;
};

struct Asker {
    std::string user_id;
    users::Role role = users::Role::viewer;
};

// Why an action is refused; each maps to one HTTP status in the service.
enum class Refusal {
    role_too_low, // 403
    own_edit,     // 403: separation of duties
    wrong_state,  // 409: the action does not apply to the current status
};

struct Decision {
    std::optional<Refusal> refusal;
    std::string message;    // for a refusal
    std::string new_status; // when allowed
    bool records_editor = false;
    bool records_signoff = false;
};

Decision decide(const PolicyState& policy, const Asker& asker, Action action);

// "VIEW" first, then every action `decide` allows now, in the order submit, approve, reject,
// revoke. Empty when the asker may not even view.
std::vector<std::string> allowed_actions(const PolicyState& policy, const Asker& asker);

} // namespace talvek::signoff
