// Request body limits and a reader that enforces them while the bytes arrive.
#pragma once

#include "core/result.hpp"

#include <httplib.h>
#include <string>

namespace talvek::http {

// The largest bodies the engine reads, a setting of the server. A 200,000-node graph is about
// 77 MB of JSON, so imports get room beyond that.
struct BodyLimits {
    std::size_t graph_import = 256u * 1024u * 1024u; // snapshot imports
    std::size_t other = 1u * 1024u * 1024u;          // every other body
};

// The limit of a request path; used both before reading (declared Content-Length) and while
// reading (chunked bodies declare nothing).
std::size_t body_limit_for(const BodyLimits& limits, const std::string& path);

// Reads the body, stopping with too_large as soon as it passes `limit`. A declared
// length (already checked against the limit) sizes the buffer once.
Result<std::string> read_limited_body(const httplib::ContentReader& reader, std::size_t limit,
                                      std::size_t declared_length = 0);

} // namespace talvek::http
