/*
 * Vets an existing database file through a read-only connection before any writing connection
 * touches it. The probe opens the file without write access and with checkpoint-on-close turned
 * off, so checking leaves both the file and its WAL as they were. The schema version is compared
 * first, then SQLite's quick check runs. Any SQLite failure along the way becomes an error naming
 * the path.
 */
#include "store/store_check.hpp"

#include "store/sqlite_connection.hpp"

#include <sys/stat.h>

namespace talvek::store {
namespace {

// A connection that can neither change the file nor fold the WAL into it on close.
class ReadOnlyProbe {
  public:
    explicit ReadOnlyProbe(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK)
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~ReadOnlyProbe() { sqlite3_close_v2(db_); }
    ReadOnlyProbe(const ReadOnlyProbe&) = delete;
    ReadOnlyProbe& operator=(const ReadOnlyProbe&) = delete;
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

Error probe_error(sqlite3* db, const std::string& path) {
    // A null handle has no error to read, so it is reported as out of memory with SQLITE_NOMEM,
    // which maps to a plain store error.
    const int rc = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
    const std::string cause = db ? sqlite3_errmsg(db) : "out of memory";
    const ErrorCode code = store_error_code(rc, ErrorCode::store);
    if (code == ErrorCode::store_damaged)
        return Error{ErrorCode::store_damaged, "the data store " + path + " is damaged: " + cause};
    return Error{code, "cannot read the data store " + path + ": " + cause};
}

} // namespace

Status check_existing_store(const std::string& path, int newest_version) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || info.st_size == 0)
        return ok_status(); // a new store: nothing to protect yet
    ReadOnlyProbe probe(path);
    sqlite3* db = probe.handle();
    if (db == nullptr)
        return probe_error(db, path);

    Statement version(db, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW)
        return probe_error(db, path);
    // This runs before the quick check, so a newer file is refused for its version even if it
    // would also fail the check.
    if (version.integer(0) > newest_version) {
        return Error{ErrorCode::store_version, "the data store " + path + " has schema version " +
                                      std::to_string(version.integer(0)) +
                                      ", newer than this engine's " +
                                      std::to_string(newest_version)};
    }

    // The argument 1 stops the check at its first problem, so the single row holds either "ok" or
    // that problem.
    Statement check(db, "PRAGMA quick_check(1)");
    const int rc = check.step();
    if (rc != SQLITE_ROW)
        return probe_error(db, path);
    const std::string verdict = check.text(0);
    if (verdict != "ok")
        return Error{ErrorCode::store_damaged, "the data store " + path + " is damaged: " + verdict};
    return ok_status();
}

} // namespace talvek::store
