#include "service/snapshot_cache.hpp"

#include <thread>

namespace talvek::service {
namespace {

std::string key_of(const std::string& project_id, const std::string& snapshot_id) {
    return project_id + '\n' + snapshot_id;
}

// Freeing a large graph's tree takes longer than the request that displaced it; do it beside
// the request rather than inside it.
void release_beside(SnapshotCache::Record evicted) {
    if (evicted && evicted.use_count() == 1)
        std::thread([doomed = std::move(evicted)]() mutable { doomed.reset(); }).detach();
}

} // namespace

SnapshotCache::Record SnapshotCache::find_locked(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != key)
            continue;
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().second;
    }
    return nullptr;
}

SnapshotCache::Record SnapshotCache::keep_locked(const std::string& key, Record record) {
    entries_.emplace_front(key, std::move(record));
    if (entries_.size() <= capacity_)
        return nullptr;
    Record evicted = std::move(entries_.back().second);
    entries_.pop_back();
    return evicted;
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
    Record evicted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loading_.erase(key);
        if (record)
            evicted = keep_locked(key, record);
    }
    loaded.set_value(record);
    release_beside(std::move(evicted));
    return record;
}

SnapshotCache& snapshot_cache() {
    static SnapshotCache cache(2);
    return cache;
}

} // namespace talvek::service
