#include "snapshot_cache.hpp"

#include <thread>

namespace talvek::service {
namespace {

std::string key_of(const std::string& project_id, const std::string& snapshot_id) {
    return project_id + '\n' + snapshot_id;
}

} // namespace

std::shared_ptr<const nlohmann::json> SnapshotCache::find(const std::string& project_id,
                                                          const std::string& snapshot_id) {
    const std::string key = key_of(project_id, snapshot_id);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != key)
            continue;
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().second;
    }
    return nullptr;
}

void SnapshotCache::keep(const std::string& project_id, const std::string& snapshot_id,
                         std::shared_ptr<const nlohmann::json> record) {
    std::shared_ptr<const nlohmann::json> evicted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.emplace_front(key_of(project_id, snapshot_id), std::move(record));
        if (entries_.size() > capacity_) {
            evicted = std::move(entries_.back().second);
            entries_.pop_back();
        }
    }
    // Freeing a large graph's tree takes longer than the request that displaced it; do it
    // beside the request rather than inside it.
    if (evicted && evicted.use_count() == 1)
        std::thread([doomed = std::move(evicted)]() mutable { doomed.reset(); }).detach();
}

SnapshotCache& snapshot_cache() {
    static SnapshotCache cache(2);
    return cache;
}

} // namespace talvek::service
