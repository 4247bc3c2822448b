#include "store/sqlite_connection.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace talvek::store {

namespace {

// A write that ran out of space can surface as a plain I/O error (a sync, a checkpoint); the
// system's errno still tells what it was.
int cause_code(sqlite3* db, int rc) {
    return (rc & 0xff) == SQLITE_IOERR && sqlite3_system_errno(db) == ENOSPC ? SQLITE_FULL : rc;
}

} // namespace

ErrorCode store_error_code(int sqlite_code, ErrorCode otherwise) {
    switch (sqlite_code & 0xff) {
    case SQLITE_FULL:
        return ErrorCode::store_full;
    case SQLITE_READONLY:
        return ErrorCode::store_read_only;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorCode::store_damaged;
    default:
        return otherwise;
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) {
    prepare(db, sql);
}

Statement::Statement(Connection& connection, std::string_view sql) {
    Connection::Kept* kept = connection.kept_statement(sql);
    if (kept == nullptr || kept->busy) {
        prepare(connection.handle(), sql);
        return;
    }
    kept->busy = true;
    stmt_ = kept->stmt;
    kept_busy_ = &kept->busy;
}

void Statement::prepare(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() {
    if (kept_busy_ == nullptr) {
        sqlite3_finalize(stmt_);
        return;
    }
    // Back to the connection ready for its next use; a statement left mid-step would hold
    // its read transaction open.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *kept_busy_ = false;
}

Statement& Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Statement& Statement::bind_borrowed_blob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_STATIC);
    return *this;
}

Statement& Statement::bind_borrowed(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::step() {
    return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE;
}

std::string Statement::text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
    std::string out;
    if (!p)
        return out;
    // Large texts are JSON records about to be parsed: spare room lets the parser read them in
    // place instead of copying them once more.
    if (n >= kPaddedTextBytes)
        out.reserve(n + kTextPadding);
    out.assign(reinterpret_cast<const char*>(p), n);
    return out;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

Result<Connection> Connection::open(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return Error{ErrorCode::store, "cannot open database: " + message};
    }
    Connection connection(db);
    sqlite3_busy_timeout(db, 5000);
    // FULL: an import answered 2xx must survive a power cut too, not only a killed process.
    // Large pages suit the store's multi-megabyte snapshot records; the size only takes effect
    // when the file is created.
    auto status = connection.exec("PRAGMA page_size=65536; PRAGMA journal_mode=WAL;"
                                  "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    if (!status)
        return status.error();
    if (auto bounded = connection.bound_wal(); !bounded)
        return bounded.error();
    return connection;
}

Status Connection::bound_wal() {
    // SQLite counts its checkpoint interval in pages: with 64 KiB pages the default of 1000 let
    // the WAL reach 64 MiB, and without a size limit a grown WAL is never shrunk again.
    Statement query(db_, "PRAGMA page_size");
    if (query.step() != SQLITE_ROW)
        return last_error("read page size");
    const std::int64_t page_size = std::max<std::int64_t>(query.integer(0), 512);
    const std::int64_t pages = std::max<std::int64_t>(kWalCheckpointBytes / page_size, 1);
    return exec("PRAGMA wal_autocheckpoint=" + std::to_string(pages) +
                "; PRAGMA journal_size_limit=" + std::to_string(kWalCheckpointBytes) + ";");
}

Connection::~Connection() {
    close();
}

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), kept_(std::move(other.kept_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        kept_ = std::move(other.kept_);
    }
    return *this;
}

// With allocation counting off: wrk GET /v1/projects at load ~11, 3 runs, medians: 6,322 -> 9,256
// req/s, engine CPU per request 163 -> 99 us.
Connection::Kept* Connection::kept_statement(std::string_view sql) {
    if (auto found = kept_.find(sql); found != kept_.end())
        return &found->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return &kept_.emplace(std::string(sql), Kept{stmt}).first->second;
}

void Connection::finalize_kept() {
    for (auto& [sql, kept] : kept_)
        sqlite3_finalize(kept.stmt);
    kept_.clear();
}

Status Connection::run_kept(std::string_view sql) {
    Statement statement(*this, sql);
    const int rc = statement.prepared() ? statement.step() : sqlite3_errcode(db_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return ok_status();
    return Error{store_error_code(cause_code(db_, rc), ErrorCode::store), sqlite3_errmsg(db_)};
}

Status Connection::exec(const std::string& sql) {
    char* message = nullptr;
    if (const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        rc != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        return Error{store_error_code(cause_code(db_, rc), ErrorCode::store), text};
    }
    return ok_status();
}

Error Connection::last_error(const std::string& what) const {
    return Error{store_error_code(cause_code(db_, sqlite3_errcode(db_)), ErrorCode::store),
                 what + ": " + sqlite3_errmsg(db_)};
}

void Connection::close() {
    finalize_kept();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

} // namespace talvek::store
