// Pieces of 1 MiB: large enough that the reader, not the system calls, sets the pace, small
// enough that memory stays flat. Archive member names are only compared, never used as paths.
#include "ingest/reqif_input.hpp"

#include "ingest/reqif_reader.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <zip.h>

namespace talvek::ingest {
namespace {

constexpr std::size_t kPiece = 1u << 20;

// Cancellation is polled once per piece, so a request takes effect within at most one more piece
// of about 1 MiB. A null flag means the read cannot be cancelled.
bool cancelled(const ReadControl& control) {
    return control.cancel != nullptr && control.cancel->load();
}

// Cancellation is reported as an internal failure, not invalid_input, because nothing is wrong
// with the document itself.
Status cancelled_status() {
    return Status::fail(ErrorCode::internal, "the import was cancelled");
}

// The name is taken by value so it can be lowercased in place. For example, "Spec/Main.REQIF"
// becomes "spec/main.reqif" and matches. The "__MACOSX/" test runs before lowering and is
// case-sensitive. The size check keeps the six-byte suffix compare in range.
bool is_reqif_member(std::string name) {
    if (name.rfind("__MACOSX/", 0) == 0 || name.size() < 6)
        return false;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.compare(name.size() - 6, 6, ".reqif") == 0;
}

// Every archive here is opened read-only, so zip_discard closes it without writing anything back.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// `done` is shared across all members, so progress keeps rising through the whole archive against
// `total`, the sum of the sizes the members declare. Each member gets a fresh reader and is parsed
// as a separate document.
Status read_member(zip_t* archive, zip_uint64_t index, std::uint64_t limit, ReqifSink& sink,
                   const ReadControl& control, std::uint64_t& done, std::uint64_t total) {
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        return Status::fail(ErrorCode::invalid_input,
                            std::string("an archive member cannot be opened: ") +
                                zip_strerror(archive));
    ReqifReader reader(sink);
    std::vector<char> piece(kPiece);
    // These are the bytes actually inflated. This catches a member that declares a small size but
    // expands far past `limit`. The read stops at the first piece that crosses the limit.
    std::uint64_t expanded = 0;
    for (;;) {
        if (cancelled(control))
            return cancelled_status();
        const zip_int64_t n = zip_fread(file.get(), piece.data(), piece.size());
        if (n < 0)
            return Status::fail(ErrorCode::invalid_input,
                                std::string("an archive member cannot be read: ") +
                                    zip_file_strerror(file.get()));
        expanded += static_cast<std::uint64_t>(n);
        if (expanded > limit)
            return Status::fail(ErrorCode::too_large, "an archive member expands past " +
                                                          std::to_string(limit) + " bytes");
        // zip_fread returns 0 at the end of the member. That zero-length call with last=true is
        // what lets the reader close the document and report a truncated one.
        if (auto fed = reader.feed(piece.data(), static_cast<std::size_t>(n), n == 0); !fed)
            return fed;
        done += static_cast<std::uint64_t>(n);
        if (control.progress)
            control.progress(done, total);
        if (n == 0)
            return ok_status();
    }
}

// If zip_open_from_source fails, the source is still owned here and is freed. Once it succeeds,
// the archive owns the source and discards it with itself.
Result<ArchiveSummary> read_archive(zip_source_t* source, ReqifSink& sink,
                                    const ArchiveLimits& limits, const ReadControl& control) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Result<ArchiveSummary>::fail(ErrorCode::invalid_input,
                                            "not a readable ReqIFZ archive: " + text);
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // A negative entry count, which signals a libzip error, is rejected here as well.
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.max_members)
        return Result<ArchiveSummary>::fail(ErrorCode::too_large,
                                            "the archive holds more than " +
                                                std::to_string(limits.max_members) + " members");
    ArchiveSummary summary;
    std::vector<zip_uint64_t> members;
    std::uint64_t total = 0;
    // The first pass reads only central-directory metadata. Nothing is inflated until every member
    // has passed the count and size checks.
    for (zip_int64_t i = 0; i < count; ++i) {
        // Entries whose stat fails or that carry no name are skipped without being counted
        // anywhere.
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0)
            continue;
        if (!is_reqif_member(stat.name)) {
            // A non-ReqIF entry counts as an attachment unless its name is empty or ends in '/',
            // which marks a directory entry.
            summary.attachments +=
                stat.name[0] != '\0' && stat.name[std::strlen(stat.name) - 1] != '/';
            continue;
        }
        // The declared size is checked only when libzip reports one. Without it, only the
        // expansion limit in read_member applies.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limits.max_member_bytes)
            return Result<ArchiveSummary>::fail(
                ErrorCode::too_large, "an archive member declares " + std::to_string(stat.size) +
                                          " bytes, more than the " +
                                          std::to_string(limits.max_member_bytes) + " allowed");
        members.push_back(static_cast<zip_uint64_t>(i));
        total += stat.size;
    }
    if (members.empty())
        return Result<ArchiveSummary>::fail(ErrorCode::invalid_input,
                                            "the archive holds no .reqif file");
    // The second pass expands the selected members in archive order. The first failing member
    // aborts the whole import.
    std::uint64_t done = 0;
    for (zip_uint64_t index : members) {
        if (auto read = read_member(archive.get(), index, limits.max_member_bytes, sink, control,
                                    done, total);
            !read)
            return read.error();
        ++summary.reqif_files;
    }
    return summary;
}

} // namespace

// These are the ZIP local-file-header and end-of-central-directory signatures; the second one
// starts an empty archive. A head shorter than four bytes never matches.
bool looks_like_zip(std::string_view head) {
    return head.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
           head.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

// Exactly `length` bytes are read, starting at `offset`. For example, a length of 2.5 MiB gives
// pieces of 1, 1 and 0.5 MiB, and only the third is fed with last=true. A file that runs out
// before `length` bytes is an error.
Status read_reqif_file(const std::string& path, std::uint64_t offset, std::uint64_t length,
                       ReqifSink& sink, const ReadControl& control) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file || std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
        return Status::fail(ErrorCode::internal, "the uploaded file cannot be read");
    ReqifReader reader(sink);
    std::vector<char> piece(kPiece);
    std::uint64_t done = 0;
    while (done < length) {
        if (cancelled(control))
            return cancelled_status();
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, length - done));
        const std::size_t n = std::fread(piece.data(), 1, want, file.get());
        if (n == 0)
            return Status::fail(ErrorCode::internal, "the uploaded file ends before its length");
        done += n;
        if (auto fed = reader.feed(piece.data(), n, done == length); !fed)
            return fed;
        if (control.progress)
            control.progress(done, length);
    }
    // With an empty range the loop never runs. This final empty feed makes the reader reject the
    // input, since there is no root element, instead of reporting success.
    if (length == 0)
        return reader.feed("", 0, true);
    return ok_status();
}

// The zip source is limited to the window [offset, offset + length) of the file. The error struct
// is released at once because only a null result is checked.
Result<ArchiveSummary> read_reqifz_file(const std::string& path, std::uint64_t offset,
                                        std::uint64_t length, ReqifSink& sink,
                                        const ArchiveLimits& limits, const ReadControl& control) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_file_create(path.c_str(), offset, static_cast<zip_int64_t>(length), &error);
    zip_error_fini(&error);
    if (source == nullptr)
        return Result<ArchiveSummary>::fail(ErrorCode::internal,
                                            "the uploaded archive cannot be opened");
    return read_archive(source, sink, limits, control);
}

// With freep set to 0, libzip does not free the buffer. The caller's bytes must stay alive until
// this call returns.
Result<ArchiveSummary> read_reqifz_bytes(std::string_view bytes, ReqifSink& sink,
                                         const ArchiveLimits& limits, const ReadControl& control) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (source == nullptr)
        return Result<ArchiveSummary>::fail(ErrorCode::internal, "the archive cannot be opened");
    return read_archive(source, sink, limits, control);
}

} // namespace talvek::ingest
