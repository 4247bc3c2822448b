// Finds a form field's bytes inside a multipart/form-data body spooled to a file, without
// reading the body into memory: the part's head is at the start, the closing boundary at
// the end.
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace talvek::ingest {

struct FilePart {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string file_name; // as the client named it; only ever shown, never used as a path
};

// The boundary parameter of a multipart/form-data Content-Type, or an empty text.
std::string multipart_boundary(std::string_view content_type);

// The first part of the body in `path` whose name is `field`. Fails with invalid_input when
// the body is not a well-framed multipart body holding that field.
Result<FilePart> find_file_part(const std::string& path, const std::string& boundary,
                                const std::string& field);

} // namespace talvek::ingest
