// The user behind a sign-off request or a snapshot import, as the ledger records them.
#pragma once

#include "service/outcome.hpp"
#include "store/sqlite_connection.hpp"
#include "users/role.hpp"

#include <string>
#include <string_view>

namespace talvek::signoff {

struct Signer {
    std::string user_id; // empty: a request that named no user, which acts as a viewer
    std::string display_name;
    users::Role role = users::Role::viewer;
};

// Inside the caller's transaction. An id the engine does not know, or an inactive user, is
// refused with 403.
Result<Signer> find_signer(store::Connection& c, std::string_view user_header);

} // namespace talvek::signoff
