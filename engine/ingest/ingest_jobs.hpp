// Streaming import jobs: each upload is parsed on its own thread from its temporary file
// while the studio polls the job's progress. Jobs live in memory; the temporary file is
// removed when its job ends.
#pragma once

#include "ingest/ingest_settings.hpp"
#include "ingest/multipart_file.hpp"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace talvek::ingest {

class IngestJobs {
  public:
    explicit IngestJobs(IngestSettings settings);
    ~IngestJobs(); // cancels the jobs still running and waits for them
    IngestJobs(const IngestJobs&) = delete;
    IngestJobs& operator=(const IngestJobs&) = delete;

    // Starts a job over `part` of the file at `path`, which the job takes over. Answers the
    // job record as queued. Fails only when no job id can be made.
    Result<nlohmann::json> start(std::string path, FilePart part);

    // The job record (with its result once completed), or nothing for an unknown id.
    std::optional<nlohmann::json> status(const std::string& job_id) const;

    struct Job; // shared with the job's thread

  private:
    void forget_finished_over_limit();

    IngestSettings settings_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;
    std::vector<std::string> order_; // job ids, oldest first
    struct Running;
    std::shared_ptr<Running> running_; // job threads still going, waited for at the end
};

// The process's resident memory now, in MB.
double resident_mb();

} // namespace talvek::ingest
