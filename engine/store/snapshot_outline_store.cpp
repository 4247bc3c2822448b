/*
 * Stores and reads large snapshot blobs: one outline row per snapshot, and byte ranges of a
 * snapshot's record. The outline is bound without a copy. Reads first find the snapshot's key with
 * a query from stored_rows, then open that row's column as an incremental blob and copy the wanted
 * bytes into a fresh string. A missing snapshot or outline gives an empty result, not an error.
 */
#include "store/snapshot_outline_store.hpp"

#include "core/fresh_memory.hpp"
#include "store/stored_rows.hpp"

#include <memory>

namespace talvek::store {
namespace {

// `length` bytes from `offset` of a stored value (all of it without a length); nothing when the
// value is shorter. Read in place, so SQLite keeps no copy of its own.
Result<std::optional<std::string>> read_block(Connection& c, const char* table, const char* column,
                                              std::int64_t row, std::size_t offset,
                                              std::optional<std::size_t> length) {
    // The handle is wrapped before the open result is checked, so it is closed on every return
    // path.
    sqlite3_blob* opened = nullptr;
    const int rc = sqlite3_blob_open(c.handle(), "main", table, column, row, 0, &opened);
    BlobHandle blob(opened, &sqlite3_blob_close);
    if (rc != SQLITE_OK)
        return c.last_error("open stored block");
    const auto size = static_cast<std::size_t>(sqlite3_blob_bytes(blob.get()));
    // With no length the rest of the value is read: size 100 at offset 40 gives 60, and an offset
    // past the end gives 0.
    if (!length)
        length = size > offset ? size - offset : 0;
    // The order keeps the subtraction from underflowing. With size 100 and offset 40, a length of
    // 70 fails because 70 exceeds 60. An offset of 120 fails before anything is subtracted.
    if (offset > size || *length > size - offset)
        return std::optional<std::string>();
    std::string bytes;
    bytes.reserve(*length);
    populate_for_writing(bytes.data(), *length);
    bytes.resize(*length);
    if (sqlite3_blob_read(blob.get(), bytes.data(), static_cast<int>(*length),
                          static_cast<int>(offset)) != SQLITE_OK)
        return c.last_error("read stored block");
    return std::optional<std::string>(std::move(bytes));
}

} // namespace

Status insert_snapshot_outline(Connection& c, const std::string& project_id,
                               const std::string& snapshot_id, const std::string& outline) {
    Statement insert(c.handle(),
                     "INSERT INTO snapshot_outlines(snapshot_seq, outline) SELECT seq, ? "
                     "FROM snapshots WHERE project_id = ? AND snapshot_id = ?");
    // Bound in place: the outline is megabytes at 50k nodes.
    insert.bind_borrowed_blob(1, outline).bind(2, project_id).bind(3, snapshot_id);
    if (!insert.prepared() || insert.step() != SQLITE_DONE)
        return c.last_error("insert snapshot outline");
    // The insert selects from snapshots, so with no matching snapshot it inserts no row yet still
    // ends in SQLITE_DONE; only the change count tells the two apart.
    if (sqlite3_changes(c.handle()) != 1)
        return Error{ErrorCode::not_found, "no stored snapshot '" + snapshot_id + "' to outline"};
    return ok_status();
}

Result<std::optional<std::string>> snapshot_outline(Connection& c, const std::string& project_id,
                                                    const std::string& snapshot_id) {
    auto found =
        snapshot_row_id(c,
                        "SELECT o.snapshot_seq FROM snapshots s JOIN snapshot_outlines o "
                        "ON o.snapshot_seq = s.seq WHERE s.project_id = ? AND s.snapshot_id = ?",
                        project_id, snapshot_id);
    if (!found)
        return found.error();
    // The join yields no row both when the snapshot is missing and when it has no outline, so both
    // cases come back empty.
    if (!*found)
        return std::optional<std::string>();
    return read_block(c, "snapshot_outlines", "outline", **found, 0, std::nullopt);
}

Result<std::optional<std::string>> snapshot_record_part(Connection& c,
                                                        const std::string& project_id,
                                                        const std::string& snapshot_id,
                                                        std::size_t offset, std::size_t length) {
    auto found = snapshot_seq(c, project_id, snapshot_id);
    if (!found)
        return found.error();
    if (!*found)
        return std::optional<std::string>();
    return read_block(c, "snapshots", "record", **found, offset, length);
}

} // namespace talvek::store
