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

void WalCheckpointer::after_commit(int frames, int request_frames, int backlog_frames) {
    // The writer starts the log afresh only once everything in it is in the file; until then
    // the frames of earlier commits wait there. Fewer frames than before: it started afresh,
    // and what was folded belonged to the old log.
    const bool afresh = frames <= last_frames_;
    if (afresh)
        folded_through_.store(0);
    const int waiting = afresh || folded_through_.load() >= last_frames_ ? 0 : last_frames_;
    last_frames_ = frames;
    if (waiting >= backlog_frames) {
        std::lock_guard<std::mutex> lock(fold_mutex_);
        fold();
        return;
    }
    if (frames < request_frames)
        return;
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        due_ = true;
    }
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
    int log_frames = 0, folded = 0;
    // Passive: readers and the writer go on meanwhile. A failure loses nothing, since every
    // commit is already synced in the log; the next fold tries again.
    if (sqlite3_wal_checkpoint_v2(connection_.handle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                  &log_frames, &folded) == SQLITE_OK &&
        folded == log_frames)
        folded_through_.store(log_frames);
}

} // namespace talvek::store
