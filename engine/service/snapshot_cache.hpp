// Parsed snapshot records kept in memory: snapshots never change, and parsing a large graph
// again for every run would cost more than the analysis itself.
#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::service {

class SnapshotCache {
  public:
    explicit SnapshotCache(std::size_t capacity) : capacity_(capacity) {}

    std::shared_ptr<const nlohmann::json> find(const std::string& project_id,
                                               const std::string& snapshot_id);
    void keep(const std::string& project_id, const std::string& snapshot_id,
              std::shared_ptr<const nlohmann::json> record);

  private:
    using Entry = std::pair<std::string, std::shared_ptr<const nlohmann::json>>;
    std::mutex mutex_;
    std::size_t capacity_;
    std::list<Entry> entries_; // most recently used first
};

// The engine's one cache; a few recent snapshots, whatever their size.
SnapshotCache& snapshot_cache();

} // namespace talvek::service
