// The engine's SQLite database: one writer connection, a pool of reader connections (WAL lets
// readers run beside the writer), and a transaction helper for each.
#pragma once

#include "store/sqlite_connection.hpp"
#include "store/wal_checkpointer.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvek::store {

class Database {
  public:
    // Checks an existing <path> read-only, then opens it and applies migrations. Fails with
    // ErrorCode::store_damaged or ErrorCode::store_version (leaving the file untouched), or when it
    // cannot be opened or migrated.
    static Result<std::unique_ptr<Database>> open(const std::string& path);

    // Runs `work` inside BEGIN IMMEDIATE .. COMMIT on the writer; a failing `work` (or a failed
    // commit) rolls everything back, so a logical change is all or nothing.
    template <typename T> Result<T> write(const std::function<Result<T>(Connection&)>& work) {
        std::lock_guard<std::mutex> lock(writer_mutex_);
        if (closed_)
            return Error{ErrorCode::store_closed, "the store is shut down"};
        if (auto begun = writer_.exec("BEGIN IMMEDIATE"); !begun)
            return begun.error();
        Result<T> result = work(writer_);
        if (!result) {
            writer_.exec("ROLLBACK");
            return result;
        }
        if (auto committed = writer_.exec("COMMIT"); !committed) {
            writer_.exec("ROLLBACK");
            return committed.error();
        }
        return result;
    }

    // Runs `work` in a read transaction, so it sees one consistent state.
    template <typename T> Result<T> read(const std::function<Result<T>(Connection&)>& work) {
        auto lease = acquire_reader();
        if (!lease)
            return lease.error();
        Connection& connection = *lease.value();
        Result<T> result = Error{ErrorCode::store, "read not started"};
        if (auto begun = connection.run_kept("BEGIN"); !begun) {
            result = begun.error();
        } else {
            result = work(connection);
            connection.run_kept("COMMIT");
        }
        release_reader(std::move(lease.value()));
        return result;
    }

    // The first change after opening creates the write-ahead log and syncs its header and its
    // folder before its own commit: three syncs where later changes take one (5-35 ms of a first
    // job submission on a loaded machine). Writing the schema version again, unchanged, pays
    // them now. A failure leaves them to the first change.
    void open_write_ahead_log();

    // Folds the WAL into the main file and closes every connection. Later calls fail cleanly.
    void checkpoint_and_close();

  private:
    explicit Database(std::string path, Connection writer)
        : path_(std::move(path)), writer_(std::move(writer)) {}
    void open_first_reader();
    void fold_log_off_the_writer();
    static int after_commit(void* database, sqlite3* handle, const char*, int frames);
    Result<std::unique_ptr<Connection>> acquire_reader();
    void release_reader(std::unique_ptr<Connection> connection);

    std::string path_;
    std::mutex writer_mutex_;
    Connection writer_;
    bool closed_ = false;                           // guarded by writer_mutex_
    std::unique_ptr<WalCheckpointer> checkpointer_; // none: SQLite folds the log in the commit
    int checkpoint_frames_ = 1;                     // the log's frames worth one fold
    std::mutex readers_mutex_;
    std::vector<std::unique_ptr<Connection>> idle_readers_;
    bool readers_closed_ = false; // guarded by readers_mutex_
};

} // namespace talvek::store
