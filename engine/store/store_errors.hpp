// Error codes for the store faults whose cause the user can act on; any other store fault
// carries a plain code and is reported without internals.
#pragma once

namespace talvek::store {

inline constexpr const char* kStoreFull = "store_full";
inline constexpr const char* kStoreReadOnly = "store_read_only";
inline constexpr const char* kStoreDamaged = "store_damaged";
inline constexpr const char* kStoreNewer = "store_newer";

} // namespace talvek::store
