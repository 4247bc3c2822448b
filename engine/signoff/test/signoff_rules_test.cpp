// The sign-off rules as plain functions: each action from each status for each role.
#include "signoff/signoff_rules.hpp"
#include "signoff/submission.hpp"

#include <gtest/gtest.h>

using namespace talvek::signoff;
using talvek::users::Role;

namespace {

// One row of the table: the policy's status, the asker's role, the action tried, and the outcome
// expected from outcome_of, which is either a status or one of the refusal tokens.
struct Case {
    const char* status;
    Role role;
    Action action;
    const char* outcome; // the new status, or "403", "own", "409"
};

// Turns a Decision into one comparable string. An accepted decision gives its new status and each
// refusal gives a fixed token. The final return only covers a refusal value the switch does not
// handle.
std::string outcome_of(const Decision& d) {
    if (!d.refusal)
        return d.new_status;
    switch (*d.refusal) {
    case Refusal::role_too_low:
        return "403";
    case Refusal::own_edit:
        return "own";
    case Refusal::wrong_state:
        return "409";
    }
    return "";
}

} // namespace

// Across the rows, a submission reopens review from DRAFT, REJECTED or INVALIDATED, but a second
// submission while IN_REVIEW is 409. Approve and reject act only on IN_REVIEW, revoke acts only on
// APPROVED, and a role below the needed one is 403.
TEST(SignoffRules, EachActionFromEachStatus) {
    const Case cases[] = {
        {"DRAFT", Role::editor, Action::submit_review, "IN_REVIEW"},
        {"REJECTED", Role::editor, Action::submit_review, "IN_REVIEW"},
        {"INVALIDATED", Role::approver, Action::submit_review, "IN_REVIEW"},
        {"IN_REVIEW", Role::editor, Action::submit_review, "409"},
        {"APPROVED", Role::admin, Action::submit_review, "409"},
        {"DRAFT", Role::viewer, Action::submit_review, "403"},
        {"IN_REVIEW", Role::approver, Action::approve, "APPROVED"},
        {"IN_REVIEW", Role::admin, Action::reject, "REJECTED"},
        {"IN_REVIEW", Role::editor, Action::approve, "403"},
        {"DRAFT", Role::approver, Action::approve, "409"},
        {"APPROVED", Role::approver, Action::reject, "409"},
        {"APPROVED", Role::approver, Action::revoke, "INVALIDATED"},
        {"APPROVED", Role::editor, Action::revoke, "403"},
        {"IN_REVIEW", Role::admin, Action::revoke, "409"},
        // A status the engine never writes counts as nothing to act on but a submission.
        {"ARCHIVED", Role::admin, Action::approve, "409"},
    };
    for (const Case& c : cases) {
        // The last editor is always a different user from the asker "usr_x", so the own-edit
        // refusal never applies here and only status and role decide.
        const PolicyState policy{c.status, "usr_someone_else"};
        // The streamed text names the failing row by status, action and role, since the loop alone
        // would not show which case broke.
        EXPECT_EQ(outcome_of(decide(policy, Asker{"usr_x", c.role}, c.action)), c.outcome)
            << c.status << " " << action_name(c.action) << " as "
            << talvek::users::role_name(c.role);
    }
}

// Being the last editor blocks deciding even with a role high enough: the approver and the admin
// are both refused with "own". allowed_actions then drops her decisions and leaves only VIEW,
// while a different admin sees VIEW, APPROVE and REJECT.
TEST(SignoffRules, TheLastEditorMayNotDecideOnHerOwnEdit) {
    const PolicyState policy{"IN_REVIEW", "usr_assessor"};
    EXPECT_EQ(outcome_of(decide(policy, Asker{"usr_assessor", Role::approver}, Action::approve)),
              "own");
    EXPECT_EQ(outcome_of(decide(policy, Asker{"usr_assessor", Role::admin}, Action::reject)),
              "own");
    EXPECT_EQ(allowed_actions(policy, Asker{"usr_assessor", Role::approver}),
              std::vector<std::string>{"VIEW"});
    EXPECT_EQ(allowed_actions(policy, Asker{"usr_admin", Role::admin}),
              (std::vector<std::string>{"VIEW", "APPROVE", "REJECT"}));
}

// The policy's own minimums apply. With editor to view and approver to edit, a viewer gets an
// empty list (not even VIEW), an editor may view but not submit, and an approver may view and
// submit.
TEST(SignoffRules, MinimumRolesOfThePolicyApply) {
    PolicyState policy{"DRAFT", ""};
    policy.min_view_role = Role::editor;
    policy.min_edit_role = Role::approver;
    EXPECT_TRUE(allowed_actions(policy, Asker{"usr_auditor", Role::viewer}).empty());
    EXPECT_EQ(allowed_actions(policy, Asker{"usr_engineer", Role::editor}),
              std::vector<std::string>{"VIEW"});
    EXPECT_EQ(allowed_actions(policy, Asker{"usr_assessor", Role::approver}),
              (std::vector<std::string>{"VIEW", "SUBMIT_REVIEW"}));
}

// Every action's name parses back to the same action. VIEW appears in allowed_actions but is not
// an Action, and parsing is case-sensitive, so lowercase "approve" is refused.
TEST(SignoffRules, ActionNamesRoundTripAndViewIsNoAction) {
    for (Action a : {Action::submit_review, Action::approve, Action::reject, Action::revoke})
        EXPECT_EQ(action_from_name(action_name(a)), a);
    EXPECT_FALSE(action_from_name("VIEW"));
    EXPECT_FALSE(action_from_name("approve"));
}
