// The compiled-in document set: one entry per absolute path, Brotli bytes shared by every path
// whose document is identical. The build generates the table from frontend/dist.
#pragma once

#include <cstddef>
#include <string_view>

namespace talvek {

struct EmbeddedDocument {
    const char* path; // absolute, e.g. "/desktop/index.html"; entries are sorted by path
    const unsigned char* brotli;
    std::size_t brotli_size;
    std::size_t size;                 // decompressed
    const char* const* script_hashes; // HTML only: "'sha256-…'" for each inline script
    std::size_t script_hash_count;
};

struct DocumentTable {
    const EmbeddedDocument* documents;
    std::size_t count;
};

// The studio's documents (generated at build time).
const DocumentTable& studio_documents();

} // namespace talvek
