/*
 * Looks one user up by id with a prepared, bound statement and builds a UserRow from its five
 * columns in select order. No row gives an empty optional. A prepare or step failure gives the
 * connection's last error.
 */
#include "users/user_store.hpp"

namespace talvek::users {

Result<std::optional<UserRow>> find_user(store::Connection& c, const std::string& user_id) {
    store::Statement query(c, "SELECT user_id, username, display_name, role_id, is_active "
                              "FROM users WHERE user_id = ?");
    if (!query.prepared())
        return c.last_error("prepare user query");
    query.bind(1, user_id);
    const int rc = query.step();
    if (rc == SQLITE_DONE)
        return std::optional<UserRow>();
    if (rc != SQLITE_ROW)
        return c.last_error("read user");
    UserRow row{query.text(0), query.text(1), query.text(2),
                role_from_name(query.text(3)).value_or(Role::viewer), query.integer(4) != 0};
    return std::optional<UserRow>(std::move(row));
}

} // namespace talvek::users
