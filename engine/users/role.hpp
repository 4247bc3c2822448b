// The engine's roles, in rank order: each role may do what the roles below it may.
#pragma once

#include <optional>
#include <string_view>

namespace talvek::users {

enum class Role { viewer = 0, editor = 1, approver = 2, admin = 3 };

// Empty for a name that is not one of the four roles.
std::optional<Role> role_from_name(std::string_view name);
const char* role_name(Role role);

inline bool role_allows(Role held, Role needed) {
    return static_cast<int>(held) >= static_cast<int>(needed);
}

} // namespace talvek::users
