#include "store/wal_checkpointer.hpp"

namespace talvek::store {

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

void WalCheckpointer::stop() {
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(fold_mutex_);
    connection_.close();
}

void WalCheckpointer::after_commit(int frames, int written, int request_frames,
                                  int backlog_frames) {
    // A log that holds no more than this commit wrote was started afresh by it.
    const bool grown = frames > written;
    if (grown && frames >= backlog_frames) {
        std::lock_guard<std::mutex> lock(fold_mutex_);
        fold();
        // No fold may be under way when the next commit begins, or it appends to this log again.
        ask_thread(false);
        return;
    }
    if (frames >= request_frames)
        ask_thread(true);
}

void WalCheckpointer::ask_thread(bool due) {
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        due_ = due;
    }
    if (due)
        wake_.notify_one();
}

void WalCheckpointer::run() {
    std::unique_lock<std::mutex> lock(state_mutex_);
    while (true) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (stopping_)
            return;
        due_ = false;
        lock.unlock();
        {
            std::lock_guard<std::mutex> fold_lock(fold_mutex_);
            fold();
        }
        lock.lock();
    }
}

void WalCheckpointer::fold() {
    if (connection_.handle() == nullptr)
        return;
    // Passive: readers and the writer go on meanwhile. A failure loses nothing, since every
    // commit is already synced in the log; the next fold tries again.
    sqlite3_wal_checkpoint_v2(connection_.handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                              nullptr);
}

} // namespace talvek::store
