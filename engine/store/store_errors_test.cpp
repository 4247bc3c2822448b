// The causes the user can act on survive from SQLite's answer to the HTTP failure.
#include "service/outcome.hpp"
#include "store/sqlite_connection.hpp"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace talvek;

namespace {

// What SQLite itself answers when `sql` runs on a connection opened with `flags`.
int sqlite_code_of(const std::string& path, int flags, const std::string& sql) {
    // The extended code is returned, so these tests exercise the masking that store_error_code
    // does.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    const int code = rc == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_close(db);
    return code;
}

} // namespace

TEST(StoreErrors, ReadOnlyFileIsNamedNotHidden) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "talvek-store-errors.db").string();
    // The file is removed before and after so that a leftover from an earlier run cannot change
    // the answer.
    std::filesystem::remove(path);
    ASSERT_EQ(sqlite_code_of(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "CREATE TABLE t(x)"),
              SQLITE_OK);
    // A read-only connection answers the insert with an SQLITE_READONLY code. It must map to the
    // read-only detail rather than to a generic failure.
    const int code = sqlite_code_of(path, SQLITE_OPEN_READONLY, "INSERT INTO t VALUES (1)");
    std::filesystem::remove(path);

    const service::Failure failure =
        service::internal(Error{store::store_error_code(code, ErrorCode::store), "insert"});
    EXPECT_EQ(failure.status, 500);
    EXPECT_EQ(failure.detail, "the project store's database file is read-only");
}

TEST(StoreErrors, EachSqliteCauseHasItsAnswer) {
    // SQLITE_READONLY_DBMOVED and SQLITE_IOERR_WRITE are extended codes. The first shares the
    // read-only low byte; the second falls to the plain store answer, as SQLITE_BUSY does. Only a
    // full disk gets its own status, 507.
    const struct {
        int sqlite_code;
        int status;
        const char* detail;
    } cases[] = {
        {SQLITE_FULL, 507, "disk full"},
        {SQLITE_READONLY_DBMOVED, 500, "the project store's database file is read-only"},
        {SQLITE_CORRUPT, 500, "the project store's database file is damaged"},
        {SQLITE_NOTADB, 500, "the project store's database file is damaged"},
        {SQLITE_IOERR_WRITE, 500, "the project store could not complete the request"},
        {SQLITE_BUSY, 500, "the project store could not complete the request"},
    };
    for (const auto& c : cases) {
        const service::Failure failure =
            service::internal(Error{store::store_error_code(c.sqlite_code, ErrorCode::store), "x"});
        // The SQLite code is streamed into the failure message so that a failing case names
        // itself.
        EXPECT_EQ(failure.status, c.status) << c.sqlite_code;
        EXPECT_EQ(failure.detail, c.detail) << c.sqlite_code;
    }
}
