// Who is asking, and whether they may: every route calls `authorize` with the least role it
// needs before it reads a body or touches the store.
#pragma once

#include "service/outcome.hpp"
#include "store/database.hpp"
#include "users/role.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace talvek::users {

inline constexpr const char* kUserHeader = "X-Talvek-User-Id";

struct Actor {
    std::string user_id; // empty for a request that named no user
    Role role = Role::viewer;
};

// `user_header` is the X-Talvek-User-Id value, empty when absent: such a request acts as a
// viewer. An id the engine does not know (or an inactive one) and a role below `needed` are
// refused with 403 and a JSON detail; a store fault is a 500.
service::Outcome<Actor> authorize(store::Database& db, std::string_view user_header, Role needed);

} // namespace talvek::users
