// The write-ahead log folded into the database file by the store's own thread: a commit that
// fills the log leaves it to be folded, and commits that come faster than folds still find the
// log bounded.
#include "store/database.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace talvek;
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMiB = 1024 * 1024;

class WalFolding : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ =
            fs::temp_directory_path() / ("talvek-fold-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        auto opened = store::Database::open((dir_ / "talvek.db").string());
        ASSERT_TRUE(opened) << opened.error().message;
        db_ = std::move(opened.value());
        ASSERT_TRUE(commit("CREATE TABLE blocks(bytes BLOB)", 0));
    }
    void TearDown() override {
        if (db_)
            db_->checkpoint_and_close();
        db_.reset();
        fs::remove_all(dir_);
    }

    // Runs `sql` in one write, with `bytes` zero bytes bound to its parameter when it has one.
    bool commit(const std::string& sql, std::size_t bytes) {
        const std::string block(bytes, '\0');
        auto written = db_->write<bool>([&](store::Connection& c) -> Result<bool> {
            store::Statement statement(c.handle(), sql);
            if (bytes > 0)
                statement.bind_borrowed_blob(1, block);
            if (statement.step() != SQLITE_DONE)
                return c.last_error("write block");
            return true;
        });
        return static_cast<bool>(written);
    }

    std::uintmax_t size_of(const char* name) const {
        std::error_code ec;
        const auto size = fs::file_size(dir_ / name, ec);
        return ec ? 0 : size;
    }

    fs::path dir_;
    std::unique_ptr<store::Database> db_;
};

TEST_F(WalFolding, ALargeCommitIsFoldedIntoTheFileWithoutAnotherWrite) {
    ASSERT_TRUE(commit("INSERT INTO blocks VALUES (?)", 12 * kMiB));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (size_of("talvek.db") < 12 * kMiB && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(size_of("talvek.db"), 12 * kMiB) << "the log was never folded into the file";
}

TEST_F(WalFolding, BackToBackCommitsKeepTheLogBounded) {
    std::uintmax_t largest = 0;
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(commit("INSERT INTO blocks VALUES (?)", kMiB));
        largest = std::max(largest, size_of("talvek.db-wal"));
    }
    // Within the fold interval however the folds and commits fall; unbounded, 80 MiB. A fold
    // under way as each commit begins once let the log grow to 18 MiB here.
    EXPECT_LE(largest, store::Connection::kWalCheckpointBytes)
        << "largest WAL seen: " << largest;
    EXPECT_GE(size_of("talvek.db"), 40 * kMiB) << "the log was never folded into the file";
}

} // namespace
