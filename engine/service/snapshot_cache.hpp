// Parsed snapshot records kept in memory: snapshots never change, and parsing a large graph
// again for every run would cost more than the analysis itself.
#pragma once

#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::service {

class SnapshotCache {
  public:
    using Record = std::shared_ptr<const nlohmann::json>;
    using Loader = std::function<Record()>;

    explicit SnapshotCache(std::size_t capacity) : capacity_(capacity) {}

    // The kept record, or the one `load` gives (kept when not null). Callers asking for a
    // record that another caller is loading wait for that load instead of repeating it.
    Record obtain(const std::string& project_id, const std::string& snapshot_id,
                  const Loader& load);

  private:
    using Entry = std::pair<std::string, Record>;
    Record find_locked(const std::string& key);
    Record keep_locked(const std::string& key, Record record); // gives back the evicted one

    std::mutex mutex_;
    std::size_t capacity_;
    std::list<Entry> entries_; // most recently used first
    std::map<std::string, std::shared_future<Record>> loading_;
};

// The engine's one cache; a few recent snapshots, whatever their size.
SnapshotCache& snapshot_cache();

} // namespace talvek::service
