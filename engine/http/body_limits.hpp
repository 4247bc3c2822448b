// How many body bytes each kind of request may carry; the server refuses more before reading.
#pragma once

#include <cstddef>

namespace talvek::http {

inline constexpr std::size_t kGraphImportLimit = 64u * 1024u * 1024u; // snapshot imports
inline constexpr std::size_t kDefaultBodyLimit = 1u * 1024u * 1024u;  // every other body
inline constexpr std::size_t kNoBody = 0;                             // reads

} // namespace talvek::http
