/*
 * Maps roles to their names and back; role_from_name tries the four roles in rank order with an
 * exact, case-sensitive compare, so "Admin" gives an empty result.
 */
#include "users/role.hpp"

namespace talvek::users {

std::optional<Role> role_from_name(std::string_view name) {
    for (Role role : {Role::viewer, Role::editor, Role::approver, Role::admin})
        if (name == role_name(role))
            return role;
    return std::nullopt;
}

const char* role_name(Role role) {
    switch (role) {
    case Role::viewer:
        return "viewer";
    case Role::editor:
        return "editor";
    case Role::approver:
        return "approver";
    case Role::admin:
        return "admin";
    }
    // Reached only for a value outside the four enumerators, which then reads as the lowest role.
    return "viewer";
}

} // namespace talvek::users
