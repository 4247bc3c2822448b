#include "store/wal_checkpointer.hpp"

#include <algorithm>

namespace talvek::store {
namespace {

// Called by SQLite after each commit on the watched connection with the log's length in pages.
int on_commit(void* self, sqlite3*, const char*, int pages) {
    static_cast<WalCheckpointer*>(self)->committed(pages);
    return SQLITE_OK;
}

} // namespace

Result<std::unique_ptr<WalCheckpointer>> WalCheckpointer::start(const std::string& path) {
    auto connection = Connection::open(path);
    if (!connection)
        return connection.error();
    std::unique_ptr<WalCheckpointer> checkpointer(
        new WalCheckpointer(std::move(connection.value())));
    checkpointer->thread_ = std::thread([raw = checkpointer.get()] { raw->run(); });
    return checkpointer;
}

WalCheckpointer::~WalCheckpointer() {
    stop();
}

void WalCheckpointer::watch(Connection& writer) {
    watched_ = writer.handle();
    Statement query(watched_, "PRAGMA page_size");
    const std::int64_t page_size =
        query.step() == SQLITE_ROW ? std::max<std::int64_t>(query.integer(0), 512) : 4096;
    threshold_pages_ = std::max<std::int64_t>(Connection::kWalCheckpointBytes / page_size, 1);
    // Replaces the writer's own checkpoint after commits, which ran inside the request.
    sqlite3_wal_hook(watched_, on_commit, this);
}

void WalCheckpointer::committed(int log_pages) {
    if (log_pages >= threshold_pages_)
        request();
}

void WalCheckpointer::request() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
    }
    wake_.notify_one();
}

void WalCheckpointer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    if (watched_)
        sqlite3_wal_hook(watched_, nullptr, nullptr);
    watched_ = nullptr;
    connection_.close();
}

void WalCheckpointer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_)
            return;
        pending_ = false;
        lock.unlock();
        // PASSIVE: never waits for the writer or readers; frames a reader still needs stay in
        // the log until the next request. The writer cuts the log back once it is all folded.
        sqlite3_wal_checkpoint_v2(connection_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
        lock.lock();
    }
}

} // namespace talvek::store
