// Snapshot graphs kept in memory as records: snapshots never change, and reading a large graph
// from the store again for every run would cost more than the analysis itself.
#pragma once

#include "graph/gsn_graph.hpp"

#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace talvek::service {

class SnapshotCache {
  public:
    using Record = std::shared_ptr<const graph::GsnGraph>;
    using Loader = std::function<Record()>;

    // Keeps the `capacity` most recently used graphs, whatever their size.
    explicit SnapshotCache(std::size_t capacity) : capacity_(capacity) {}

    // The kept record, or the one `load` gives (kept when not null). Callers asking for a
    // record that another caller is loading wait for that load instead of repeating it.
    Record obtain(const std::string& project_id, const std::string& snapshot_id,
                  const Loader& load);

  private:
    using Entry = std::pair<std::string, Record>;
    Record find_locked(const std::string& key);
    void keep_locked(const std::string& key, Record record);

    std::mutex mutex_;
    std::size_t capacity_;
    std::list<Entry> entries_; // most recently used first
    std::map<std::string, std::shared_future<Record>> loading_;
};

} // namespace talvek::service
