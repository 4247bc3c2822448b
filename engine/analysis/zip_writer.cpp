/*
 * Builds a ZIP archive entirely in memory with libzip and returns its bytes. write_zip creates an
 * empty growable buffer source, opens an archive over it and takes an extra reference to the
 * buffer. It then adds each entry through add_entries, writes the archive with zip_close and
 * copies the buffer's contents out through source_bytes. Each failure becomes an internal error
 * through zip_failure or archive_failure, which also release whatever is still held.
 */
#include "analysis/zip_writer.hpp"

#include <zip.h>

namespace talvek::analysis {
namespace {

// `error` is left to its owner to release.
Result<std::string> zip_failure(const std::string& step, zip_error_t* error) {
    return Result<std::string>::fail(ErrorCode::internal,
                                     "cannot " + step + ": " + zip_error_strerror(error));
}

// Fails with the archive's own error, releasing the archive and the local error record.
Result<std::string> archive_failure(const std::string& step, zip_t* archive, zip_source_t* buffer,
                                    zip_error_t* error) {
    // Copies the archive's zip and system codes into the local record, so the message can still be
    // formatted after the archive is discarded.
    zip_error_set(error, zip_error_code_zip(zip_get_error(archive)),
                  zip_error_code_system(zip_get_error(archive)));
    auto failure = zip_failure(step, error);
    // Discarding drops the archive and its own reference to the buffer; zip_source_free then drops
    // the reference taken by zip_source_keep.
    zip_discard(archive);
    zip_source_free(buffer);
    zip_error_fini(error);
    return failure;
}

// Reads back what libzip wrote into the in-memory source.
Result<std::string> source_bytes(zip_source_t* source) {
    std::string bytes;
    if (zip_source_open(source) < 0)
        return zip_failure("read the archive", zip_source_error(source));
    bool ok = zip_source_seek(source, 0, SEEK_END) == 0;
    const zip_int64_t size = ok ? zip_source_tell(source) : -1;
    ok = ok && size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        // A short read counts as failure: a 100-byte archive must report 100 from tell and then
        // return exactly 100 bytes.
        ok = zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(size)) == size;
    }
    // Closed on both paths before returning, and the source's error record is still read after
    // closing.
    zip_source_close(source);
    if (!ok)
        return zip_failure("read the archive", zip_source_error(source));
    return bytes;
}

bool add_entries(zip_t* archive, const std::vector<ZipEntry>& entries) {
    for (const ZipEntry& entry : entries) {
        // The entry bytes stay alive until zip_close, so libzip may read them in place.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (data == nullptr)
            return false;
        // On success the archive owns `data`; on failure it is still ours, so it is freed here.
        if (zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(data);
            return false;
        }
    }
    return true;
}

} // namespace

Result<std::string> write_zip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        auto failure = zip_failure("create the archive", &error);
        zip_error_fini(&error);
        return failure;
    }
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        // zip_open_from_source does not take the source when it fails, so it is freed here.
        zip_source_free(buffer);
        auto failure = zip_failure("open the archive", &error);
        zip_error_fini(&error);
        return failure;
    }
    zip_source_keep(buffer); // survives zip_close so the bytes can be read back
    if (!add_entries(archive, entries))
        return archive_failure("add an archive entry", archive, buffer, &error);
    // zip_close writes the entries and directory into the buffer; when it fails the archive is
    // left open and must still be discarded.
    if (zip_close(archive) < 0)
        return archive_failure("write the archive", archive, buffer, &error);
    auto bytes = source_bytes(buffer);
    // Releases the kept reference only after the bytes have been copied into the returned string.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace talvek::analysis
