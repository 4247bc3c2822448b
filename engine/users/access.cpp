/*
 * Turns the user header into an Actor and checks its role against the least role a route needs. No
 * header gives a viewer with an empty id. A known, active id takes its stored role. Any other id
 * is refused with 403 before its role is compared. A store read fault becomes an internal outcome
 * instead of a refusal.
 */
#include "users/access.hpp"

#include "users/user_store.hpp"

namespace talvek::users {
namespace {

// The id comes from the request: keep it short in the answer.
std::string shown_id(std::string_view id) {
    constexpr std::size_t kLimit = 64;
    // Only the first 64 bytes are echoed; a 100-byte id shows as those 64 bytes followed by an
    // ellipsis inside the quotes.
    return "'" + std::string(id.substr(0, kLimit)) + (id.size() > kLimit ? "…'" : "'");
}

service::Outcome<Actor> checked(Actor actor, Role needed) {
    if (role_allows(actor.role, needed))
        return actor;
    const std::string who =
        actor.user_id.empty() ? "a request without a user" : "user " + shown_id(actor.user_id);
    return service::failure(403, who + " has the role " + role_name(actor.role) + "; this needs " +
                                     role_name(needed) + " or above");
}

} // namespace

service::Outcome<Actor> authorize(store::Database& db, std::string_view user_header, Role needed) {
    if (user_header.empty())
        return checked(Actor{{}, Role::viewer}, needed);
    const std::string id(user_header);
    auto found =
        db.read<std::optional<UserRow>>([&](store::Connection& c) { return find_user(c, id); });
    if (!found)
        return service::internal(found.error());
    // An unknown id and an inactive one get the same message, so the reply does not reveal which
    // it was.
    if (!*found || !(*found)->active)
        return service::failure(403,
                                "user " + shown_id(user_header) + " is not known to the engine");
    return checked(Actor{id, (*found)->role}, needed);
}

} // namespace talvek::users
