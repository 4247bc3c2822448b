// Thin RAII wrappers over one SQLite connection and its prepared statements.
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace talvek::store {

// The error code for an SQLite result code: a fault whose cause the user can act on (disk full,
// read-only file, damaged file), or `otherwise`.
ErrorCode store_error_code(int sqlite_code, ErrorCode otherwise);

class Connection;

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    // For a query the connection runs again and again: compiled once and kept on `connection`,
    // reset for the next use when this ends. The connection must outlive the statement.
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::string_view text);
    // Binds without a copy: `text` must outlive every step until the next reset. For records of
    // many megabytes.
    Statement& bind_borrowed(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    Statement& bind_blob(int index, std::string_view bytes);
    // As bind_borrowed, for bytes.
    Statement& bind_borrowed_blob(int index, std::string_view bytes);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready to run again with new bindings.
    void reset();
    // Texts of kPaddedTextBytes or more come with kTextPadding bytes of spare capacity.
    std::string text(int column) const;
    static constexpr std::size_t kPaddedTextBytes = 64 * 1024;
    static constexpr std::size_t kTextPadding = 64;
    std::int64_t integer(int column) const;
    std::string blob(int column) const;

  private:
    void prepare(sqlite3* db, std::string_view sql);
    sqlite3_stmt* stmt_ = nullptr;
    bool* kept_busy_ = nullptr; // the kept statement's in-use mark, or null for a one-off
};

class Connection {
  public:
    // Opens (creating if needed) the database file with the pragmas every connection needs.
    static Result<Connection> open(const std::string& path);

    Connection() = default;
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The write-ahead log is checkpointed once it holds this much, and cut back to it afterwards.
    static constexpr std::int64_t kWalCheckpointBytes = 8 * 1024 * 1024;

    sqlite3* handle() const { return db_; }
    Status exec(const std::string& sql);
    // One statement without results (BEGIN, COMMIT) through a kept statement.
    Status run_kept(std::string_view sql);
    Error last_error(const std::string& what) const;
    void close();

  private:
    friend class Statement;
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false; // a Statement holds it; a nested use of the same text gets its own
    };

    explicit Connection(sqlite3* db) : db_(db) {}
    Status bound_wal();
    Kept* kept_statement(std::string_view sql);
    void finalize_kept();
    sqlite3* db_ = nullptr;
    std::map<std::string, Kept, std::less<>> kept_;
};

} // namespace talvek::store
