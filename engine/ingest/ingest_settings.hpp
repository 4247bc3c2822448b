// Limits of the ingest service; the defaults are listed in engine/ingest/README.md.
#pragma once

#include "ingest/reqif_input.hpp"

#include <cstddef>
#include <cstdint>

namespace talvek::ingest {

struct IngestSettings {
    std::uint64_t upload_bytes = 4ull << 30;  // one streamed upload, multipart framing included
    std::size_t parse_body_bytes = 32u << 20; // the JSON body of parse and parse-csv
    std::size_t max_items = 5000;             // items kept for review per import
    ArchiveLimits archive;                    // ReqIFZ members
    std::size_t remembered_jobs = 8; // a completed job holds its whole result
};

} // namespace talvek::ingest
