// Folds the write-ahead log back into the database file on a thread of its own: a commit that
// fills the log then answers after its own sync, instead of also copying the log into the file
// and syncing that as well (the file's sync alone took 29-44 ms of each 50k-node import).
#pragma once

#include "store/sqlite_connection.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace talvek::store {

class WalCheckpointer {
  public:
    // Opens a connection of its own to the database at `path` and starts the thread. Fails when
    // the connection cannot be opened.
    static Result<std::unique_ptr<WalCheckpointer>> start(const std::string& path);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Called by the writer after each commit with the frames the log now holds and the pages
    // this commit wrote. From `request_frames` on, the thread is asked to fold the log. A log
    // that holds `backlog_frames` or more without having started afresh is folded by the writer
    // before it goes on: a fold under way when a commit begins keeps that commit from starting
    // the log afresh, and back-to-back commits can otherwise meet one every time.
    void after_commit(int frames, int written, int request_frames, int backlog_frames);

    // Ends the thread after any fold under way. Later commits fold nothing.
    void stop();

  private:
    explicit WalCheckpointer(Connection connection) : connection_(std::move(connection)) {}
    void run();
    void fold(); // one passive checkpoint; the caller holds fold_mutex_
    void ask_thread(bool due);

    Connection connection_; // used only under fold_mutex_
    std::mutex fold_mutex_; // one fold at a time, by the thread or by a writer catching up
    std::mutex state_mutex_;
    std::condition_variable wake_;
    bool due_ = false, stopping_ = false; // guarded by state_mutex_
    std::thread thread_;
};

} // namespace talvek::store
