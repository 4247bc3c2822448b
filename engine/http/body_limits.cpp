/*
 * Picks a body limit by request path, and reads a body chunk by chunk until the next chunk would
 * pass that limit.
 */
#include "http/body_limits.hpp"

#include <algorithm>
#include <regex>

namespace talvek::http {

std::size_t body_limit_for(const BodyLimits& limits, const std::string& path) {
    // Only the exact snapshots path with one slash-free project segment gets the import limit, so
    // /v1/projects/p/snapshots/x falls to other.
    static const std::regex snapshots("^/v1/projects/[^/]+/snapshots$");
    return std::regex_match(path, snapshots) ? limits.graph_import : limits.other;
}

Result<std::string> read_limited_body(const httplib::ContentReader& reader, std::size_t limit,
                                      std::size_t declared_length) {
    std::string body;
    // Capping the reservation at the limit stops a large declared length from allocating beyond
    // it.
    body.reserve(std::min(declared_length, limit));
    bool too_large = false;
    const bool complete = reader([&](const char* data, std::size_t length) {
        // Returning false stops the reader. too_large is tested first, so an oversized body
        // reports too_large rather than incomplete.
        if (body.size() + length > limit) {
            too_large = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (too_large)
        return Error{ErrorCode::too_large,
                     "request body exceeds the limit of " + std::to_string(limit) + " bytes"};
    if (!complete)
        return Error{ErrorCode::incomplete, "the request body could not be read"};
    return body;
}

} // namespace talvek::http
