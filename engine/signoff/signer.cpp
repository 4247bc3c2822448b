/*
 * Turns a request's user header into the Signer that ledger entries record. An empty header
 * becomes an anonymous viewer with no user id. A named user must exist in the users store and be
 * active.
 */
#include "signoff/signer.hpp"

#include "users/user_store.hpp"

namespace talvek::signoff {

Result<Signer> find_signer(store::Connection& c, std::string_view user_header) {
    if (user_header.empty())
        return Signer{"", "anonymous viewer", users::Role::viewer};
    auto found = users::find_user(c, std::string(user_header));
    if (!found)
        return found.error();
    if (!*found || !(*found)->active)
        return make_error(ErrorCode::not_found, "the user is not known to the engine");
    return Signer{(*found)->user_id, (*found)->display_name, (*found)->role};
}

} // namespace talvek::signoff
