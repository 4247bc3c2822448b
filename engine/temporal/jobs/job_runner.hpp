// The worker pool: threads that take queued jobs in order, run each in its own worker
// process, and record how it ended. A cancelled job's worker is killed; a worker that outlives
// the solver time limit by a margin is killed too.
#pragma once

#include "store/database.hpp"
#include "temporal/check/temporal_check.hpp"
#include "temporal/jobs/temporal_job_store.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace talvek::temporal {

struct RunnerSettings {
    int workers = 2;
    TemporalLimits limits;
    int worker_memory_mb = 2048;
    std::string worker_binary;
};

class JobRunner {
  public:
    JobRunner(store::Database& db, RunnerSettings settings);
    ~JobRunner(); // stop()
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    void enqueue(JobKey job);
    // Kills the worker of a job the store has just marked cancelled while it ran.
    void cancel_running(const std::string& job_id);
    // Kills the workers and joins the threads. Jobs they were running stay "running" in the
    // store and are reported as interrupted by the restart at the next start.
    void stop();

  private:
    void work();
    void run(const JobKey& job);
    bool claim(const JobKey& job, std::string& input_json);
    void record(const JobKey& job, const JobEnding& ending);

    store::Database& db_;
    const RunnerSettings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<JobKey> queue_;
    std::map<std::string, pid_t> running_; // job id -> its live worker
    std::set<std::string> cancelled_;      // running jobs cancelled before their worker was known
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace talvek::temporal
