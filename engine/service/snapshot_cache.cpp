/*
 * Out-of-class definitions of the graph cache's lookup, insertion and obtain steps, with the same
 * bodies as the template's inline ones. obtain first checks the recency list under the lock, then
 * joins a load already running for the same key, and otherwise registers its own shared future. It
 * runs the loader with the lock released, then keeps a non-null result and hands it to any
 * waiters.
 */
#include "service/snapshot_cache.hpp"

namespace talvek::service {
namespace {

// The newline separator keeps project "a" with snapshot "bc" apart from project "ab" with snapshot
// "c", as long as neither id contains a newline.
std::string key_of(const std::string& project_id, const std::string& snapshot_id) {
    return project_id + '\n' + snapshot_id;
}

} // namespace

SnapshotCache::Record SnapshotCache::find_locked(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != key)
            continue;
        // A hit is moved to the front, so the tail always holds the least recently used entry,
        // which is the one pop_back evicts.
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().second;
    }
    return nullptr;
}

void SnapshotCache::keep_locked(const std::string& key, Record record) {
    entries_.emplace_front(key, std::move(record));
    if (entries_.size() > capacity_)
        entries_.pop_back();
}

SnapshotCache::Record SnapshotCache::obtain(const std::string& project_id,
                                            const std::string& snapshot_id, const Loader& load) {
    const std::string key = key_of(project_id, snapshot_id);
    std::promise<Record> loaded;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (Record found = find_locked(key))
            return found;
        if (auto pending = loading_.find(key); pending != loading_.end()) {
            std::shared_future<Record> other = pending->second;
            // The lock is released before waiting so that the loading thread can take the mutex
            // again to publish its result.
            lock.unlock();
            return other.get();
        }
        loading_.emplace(key, loaded.get_future().share());
    }
    Record record;
    try {
        record = load();
    } catch (...) {
        record = nullptr; // waiting callers get nothing and read for themselves next time
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loading_.erase(key);
        if (record)
            keep_locked(key, record);
    }
    // The value is set after the key has left loading_ and the record has been kept, so a caller
    // arriving later finds it in entries_ or starts a fresh load.
    loaded.set_value(record);
    return record;
}

} // namespace talvek::service
