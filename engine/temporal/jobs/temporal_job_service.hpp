// Temporal evidence jobs of a project: submission (checked, pinned and stored before it is
// queued), reads with freshness against the current snapshot, results and cancellation.
// Answers are JSON texts ready to send.
#pragma once

#include "process/engine_settings.hpp"
#include "service/outcome.hpp"
#include "service/snapshot_cache.hpp"
#include "store/database.hpp"
#include "temporal/jobs/job_pin.hpp"
#include "temporal/jobs/job_request.hpp"
#include "temporal/jobs/job_runner.hpp"
#include "temporal/jobs/outline_pin.hpp"
#include "temporal/jobs/record_pin.hpp"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::temporal {

struct Submitted {
    bool created = false; // false: a repeat of an earlier submission
    std::string job;
};

class TemporalJobService {
  public:
    // Recovers the store first: jobs a previous engine left running failed with it
    // ("engine_restarted"); queued ones are queued again. Then starts the worker pool.
    TemporalJobService(store::Database& db, service::SnapshotCache& snapshots,
                       const process::TemporalSettings& settings, std::string worker_binary);

    service::Outcome<std::string> capabilities(const std::string& project_id);
    // 422 (with the place of the first problem) for a malformed body, an input the checker
    // refuses or that exceeds the limits, a snapshot not of this project or a node that is not
    // a solution at that revision in it; 409 for a key already used with another request.
    service::Outcome<Submitted> submit(const std::string& project_id, const nlohmann::json& body);
    service::Outcome<std::string> list(const std::string& project_id);
    service::Outcome<std::string> entry(const std::string& project_id, const std::string& job_id);
    // 404 while the job has no result.
    service::Outcome<std::string> result(const std::string& project_id, const std::string& job_id);
    // 409 when the job has already finished.
    service::Outcome<std::string> cancel(const std::string& project_id, const std::string& job_id);

    void stop() { runner_.stop(); }

  private:
    void look_up_once();
    service::Outcome<PinnedSolution> pin(const std::string& project_id, const JobRequest& request);
    service::Outcome<std::shared_ptr<const PinnableRecord>>
    pinnable(const std::string& project_id, const std::string& snapshot_id);
    std::optional<std::variant<PinnedSolution, graph::Issue>>
    pin_by_outline(const std::string& project_id, const JobRequest& request);
    service::Outcome<std::string> entries(const std::string& project_id, const std::string& job_id,
                                          bool one);

    store::Database& db_;
    service::SnapshotCache& snapshots_;
    const TemporalLimits limits_;
    // The snapshot of the latest submission: jobs are submitted for one argument at a time (50k
    // nodes, loaded machine: a later submission 97-206 -> 24-34 ms).
    std::mutex pinnable_mutex_;
    std::string pinnable_key_;
    std::shared_ptr<const PinnableRecord> pinnable_;
    std::string outline_key_; // and its outline, when it has one
    std::shared_ptr<const analysis::OutlinedArgument> outline_;
    JobRunner runner_;
};

} // namespace talvek::temporal
