// Statements kept on a connection: reused with fresh bindings, independent when nested, and
// never holding a read transaction open once their scope ends.
#include "store/sqlite_connection.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace talvek;

namespace {

// With key >= ? an unbound parameter is NULL, which matches no row. That is why a statement that
// was never bound steps straight to SQLITE_DONE.
constexpr const char* kByKey = "SELECT value FROM t WHERE key >= ? ORDER BY key";

class KeptStatements : public ::testing::Test {
  protected:
    // The file name combines the test name and the process id. Leftovers are removed before
    // opening, and the table is seeded with keys 1, 2 and 3.
    void SetUp() override {
        // Tests may run side by side in separate processes: each gets its own file.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = (std::filesystem::temp_directory_path() /
                 ("talvek-kept-" + name + "-" + std::to_string(::getpid()) + ".db"))
                    .string();
        // Clears files a crashed earlier run of the same test may have left, so the CREATE TABLE
        // below does not fail on an existing table.
        remove_files();
        auto opened = store::Connection::open(path_);
        ASSERT_TRUE(opened) << opened.error().message;
        connection_ = std::move(opened.value());
        ASSERT_TRUE(connection_.exec("CREATE TABLE t(key INTEGER PRIMARY KEY, value TEXT);"
                                     "INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c');"));
    }
    // The connection is closed first, so its files are no longer in use when they are removed.
    void TearDown() override {
        connection_.close();
        remove_files();
    }
    // A write-ahead-log database leaves -wal and -shm files beside the main file. Each is removed,
    // and a missing one is simply skipped.
    void remove_files() {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path_ + suffix);
    }

    // Collects every value whose key is at least `key`, stepping to the end. For example, 2 gives
    // {"b", "c"}.
    std::vector<std::string> values_from(std::int64_t key) {
        store::Statement query(connection_, kByKey);
        EXPECT_TRUE(query.prepared());
        query.bind(1, key);
        std::vector<std::string> out;
        while (query.step() == SQLITE_ROW)
            out.push_back(query.text(0));
        return out;
    }

    std::string path_;
    store::Connection connection_;
};

// Expects a later use of the same text to start with no bindings and no half-read rows left over
// from an earlier, unfinished use.
TEST_F(KeptStatements, EachUseStartsFromItsOwnBindings) {
    EXPECT_EQ(values_from(2), (std::vector<std::string>{"b", "c"}));
    {
        // Left after one row with its binding in place: the next use must not see either.
        store::Statement partial(connection_, kByKey);
        partial.bind(1, std::int64_t{1});
        ASSERT_EQ(partial.step(), SQLITE_ROW);
    }
    // Never bound, so its parameter is NULL. SQLITE_DONE proves that the earlier binding of 1 did
    // not carry over into this use.
    store::Statement unbound(connection_, kByKey);
    EXPECT_EQ(unbound.step(), SQLITE_DONE) << "a binding of the earlier use survived";
}

// The outer statement stays mid-iteration while values_from runs the same text to completion.
// Outer must still continue from "a" to "b", not restart or share the inner cursor.
TEST_F(KeptStatements, ANestedUseOfTheSameTextIsIndependent) {
    store::Statement outer(connection_, kByKey);
    outer.bind(1, std::int64_t{1});
    ASSERT_EQ(outer.step(), SQLITE_ROW);
    EXPECT_EQ(outer.text(0), "a");
    EXPECT_EQ(values_from(3), (std::vector<std::string>{"c"}));
    ASSERT_EQ(outer.step(), SQLITE_ROW);
    EXPECT_EQ(outer.text(0), "b");
}

// After a use that stopped after one row ends, the connection is back in autocommit. It sees
// another connection's update, and a TRUNCATE checkpoint can empty the log.
TEST_F(KeptStatements, AnEndedUseHoldsNoReadTransaction) {
    {
        store::Statement partial(connection_, kByKey);
        partial.bind(1, std::int64_t{1});
        ASSERT_EQ(partial.step(), SQLITE_ROW);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(connection_.handle()));
    auto other = store::Connection::open(path_);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->exec("UPDATE t SET value = 'z' WHERE key = 3"));
    EXPECT_EQ(values_from(3), (std::vector<std::string>{"z"}));
    // A reader stuck on an old snapshot would keep the log from being folded back.
    ASSERT_TRUE(other->exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    // A size of 0 shows the TRUNCATE checkpoint folded the whole log, which a snapshot still held
    // open would have prevented.
    EXPECT_EQ(std::filesystem::file_size(path_ + "-wal"), 0u);
}

// run_kept reports SQLite's failures rather than hiding them: a nested BEGIN fails with SQLite's
// "within a transaction" message, a second COMMIT fails with no transaction open, and text that is
// not SQL fails.
TEST_F(KeptStatements, KeptTransactionStatementsReportFailures) {
    EXPECT_TRUE(connection_.run_kept("BEGIN"));
    const Status nested = connection_.run_kept("BEGIN");
    ASSERT_FALSE(nested);
    EXPECT_NE(nested.error().message.find("within a transaction"), std::string::npos)
        << nested.error().message;
    EXPECT_TRUE(connection_.run_kept("COMMIT"));
    EXPECT_FALSE(connection_.run_kept("COMMIT"));
    EXPECT_FALSE(connection_.run_kept("NOT SQL"));
}

} // namespace
