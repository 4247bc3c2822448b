// Feeding the streaming reader from a file or a ReqIFZ archive, a piece at a time.
#pragma once

#include "core/result.hpp"
#include "ingest/reqif_records.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace talvek::ingest {

struct ArchiveLimits {
    std::uint64_t max_member_bytes = 1ull << 30; // one member, expanded
    std::size_t max_members = 10000;
};

// Bytes read so far and the bytes expected in all (expanded sizes for an archive).
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct ReadControl {
    Progress progress;                         // may be empty
    const std::atomic<bool>* cancel = nullptr; // checked between pieces
};

struct ArchiveSummary {
    std::size_t reqif_files = 0;
    std::size_t attachments = 0; // other members; never written anywhere
};

// The bytes [offset, offset + length) of the file at `path` as one ReqIF document.
Status read_reqif_file(const std::string& path, std::uint64_t offset, std::uint64_t length,
                       ReqifSink& sink, const ReadControl& control = {});

// Every member whose name ends in ".reqif" (any case, outside "__MACOSX/"), each through its
// own reader, in archive order. Fails with too_large before expanding anything when the
// archive has more than `max_members` members or a member declares more than
// `max_member_bytes`, and while expanding when a member turns out larger than declared.
Result<ArchiveSummary> read_reqifz_file(const std::string& path, std::uint64_t offset,
                                        std::uint64_t length, ReqifSink& sink,
                                        const ArchiveLimits& limits,
                                        const ReadControl& control = {});
Result<ArchiveSummary> read_reqifz_bytes(std::string_view bytes, ReqifSink& sink,
                                         const ArchiveLimits& limits,
                                         const ReadControl& control = {});

// True when the bytes begin like a ZIP archive.
bool looks_like_zip(std::string_view head);

} // namespace talvek::ingest
