/*
 * Finds the snapshot's key, opens its record column as a blob on that row and reads every byte
 * straight into a simdjson padded buffer, with no intermediate string. A missing snapshot gives an
 * empty result.
 */
#include "store/snapshot_text.hpp"

#include "store/stored_rows.hpp"

#include <memory>

namespace talvek::store {

Result<std::optional<simdjson::padded_string>>
snapshot_record_text(Connection& c, const std::string& project_id, const std::string& snapshot_id) {
    auto row = snapshot_seq(c, project_id, snapshot_id);
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<simdjson::padded_string>();
    sqlite3_blob* opened = nullptr;
    const int rc = sqlite3_blob_open(c.handle(), "main", "snapshots", "record", **row, 0, &opened);
    BlobHandle blob(opened, &sqlite3_blob_close);
    if (rc != SQLITE_OK)
        return c.last_error("open snapshot record");
    const int size = sqlite3_blob_bytes(blob.get());
    // Only the padding past the end is cleared: the record's bytes are read over the rest.
    simdjson::padded_string text(static_cast<std::size_t>(size));
    // A null buffer means the allocation failed; it is reported as an internal error and never
    // read into.
    if (text.data() == nullptr)
        return Error{ErrorCode::internal, "no memory to read snapshot record"};
    if (sqlite3_blob_read(blob.get(), text.data(), size, 0) != SQLITE_OK)
        return c.last_error("read snapshot record");
    return std::optional<simdjson::padded_string>(std::move(text));
}

} // namespace talvek::store
