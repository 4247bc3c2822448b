// How many body bytes each kind of request may carry; the server refuses more before reading.
#pragma once

#include <cstddef>

namespace talvek::http {

// A setting of the server. A 200,000-node graph is about 77 MB of JSON, so imports get room
// well beyond that.
struct BodyLimits {
    std::size_t graph_import = 256u * 1024u * 1024u; // snapshot imports
    std::size_t other = 1u * 1024u * 1024u;          // every other body
};

inline constexpr std::size_t kNoBody = 0; // reads

} // namespace talvek::http
