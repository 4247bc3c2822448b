// Snapshot graphs kept in memory: snapshots never change, and reading a large graph from the
// store again for every run would cost more than the analysis itself.
#pragma once

#include "analysis/graph_index.hpp"
#include "graph/gsn_graph.hpp"

#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace talvek::service {

template <typename Kept> class KeptSnapshots {
  public:
    using Record = std::shared_ptr<const Kept>;
    using Loader = std::function<Record()>;

    // Keeps the `capacity` most recently used records, whatever their size.
    explicit KeptSnapshots(std::size_t capacity) : capacity_(capacity) {}

    // The kept record, or the one `load` gives (kept when not null). Callers asking for a
    // record that another caller is loading wait for that load instead of repeating it.
    Record obtain(const std::string& project_id, const std::string& snapshot_id,
                  const Loader& load) {
        const std::string key = project_id + '\n' + snapshot_id;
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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            loading_.erase(key);
            if (record)
                keep_locked(key, record);
        }
        loaded.set_value(record);
        return record;
    }

  private:
    using Entry = std::pair<std::string, Record>;

    Record find_locked(const std::string& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first != key)
                continue;
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().second;
        }
        return nullptr;
    }

    void keep_locked(const std::string& key, Record record) {
        entries_.emplace_front(key, std::move(record));
        if (entries_.size() > capacity_)
            entries_.pop_back();
    }

    std::mutex mutex_;
    std::size_t capacity_;
    std::list<Entry> entries_; // most recently used first
    std::map<std::string, std::shared_future<Record>> loading_;
};

// Whole graphs, for callers that digest or draw nodes.
using SnapshotCache = KeptSnapshots<graph::GsnGraph>;
// What runs read: the analysis index, over whatever it views into.
using RunGraphCache = KeptSnapshots<analysis::GraphIndex>;

} // namespace talvek::service
