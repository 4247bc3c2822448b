// One-shot "time to stop" flag that several sources (stdin, signals) can raise.
#pragma once

#include <condition_variable>
#include <mutex>

namespace talvek::process {

class StopSignal {
  public:
    void raise() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return raised_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

} // namespace talvek::process
