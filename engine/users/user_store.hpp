// The users table: who the engine knows and with which role.
#pragma once

#include "store/sqlite_connection.hpp"
#include "users/role.hpp"

#include <optional>
#include <string>

namespace talvek::users {

struct UserRow {
    std::string user_id;
    std::string username;
    std::string display_name;
    Role role = Role::viewer;
    bool active = false;
};

// Empty when no user has this id. A stored role the engine does not know reads as viewer.
Result<std::optional<UserRow>> find_user(store::Connection& c, const std::string& user_id);

} // namespace talvek::users
