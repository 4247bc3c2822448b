// Folds the write-ahead log back into the database file on a thread and connection of its own,
// so a large commit is answered once its log is synced, not after its pages are written to the
// database file a second time.
#pragma once

#include "store/sqlite_connection.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace talvek::store {

class WalCheckpointer {
  public:
    // Fails when its connection cannot be opened; the writer then checkpoints on its own.
    static Result<std::unique_ptr<WalCheckpointer>> start(const std::string& path);
    ~WalCheckpointer(); // stops and joins
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Hands `writer`'s commits over: once one leaves the log at or past
    // Connection::kWalCheckpointBytes, a checkpoint runs soon after. `writer` must outlive this.
    void watch(Connection& writer);
    void committed(int log_pages);
    void request();
    // Waits for a checkpoint under way and ends the thread; later requests do nothing.
    void stop();

  private:
    explicit WalCheckpointer(Connection connection) : connection_(std::move(connection)) {}
    void run();

    Connection connection_;
    sqlite3* watched_ = nullptr;
    std::int64_t threshold_pages_ = 1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace talvek::store
