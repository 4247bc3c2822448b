#include "temporal/jobs/job_runner.hpp"

#include "common/clock.hpp"
#include "temporal/jobs/job_ending.hpp"
#include "temporal/jobs/worker_process.hpp"

#include <csignal>

namespace talvek::temporal {
namespace {

// A worker gets the solver's limit plus this for start-up, encoding and the exact replay.
constexpr std::chrono::seconds kWorkerMargin{5};

std::string worker_request(const std::string& input_json, const TemporalLimits& limits) {
    // The stored input is spliced in as it is: it was checked when the job was submitted.
    return "{\"input\":" + input_json + ",\"limits\":" + limits_json(limits).dump() + "}";
}

} // namespace

JobRunner::JobRunner(store::Database& db, RunnerSettings settings)
    : db_(db), settings_(std::move(settings)) {
    for (int i = 0; i < settings_.workers; ++i)
        threads_.emplace_back([this] { work(); });
}

JobRunner::~JobRunner() {
    stop();
}

void JobRunner::enqueue(JobKey job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobRunner::cancel_running(const std::string& job_id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = running_.find(job_id);
    if (found != running_.end())
        ::kill(found->second, SIGKILL);
    else
        cancelled_.insert(job_id);
}

void JobRunner::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && threads_.empty())
            return;
        stopping_ = true;
        for (const auto& [job, pid] : running_)
            ::kill(pid, SIGKILL);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void JobRunner::work() {
    for (;;) {
        JobKey job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        run(job);
    }
}

// queued -> running in the store, reading the input on the way; false when the job was
// cancelled while it waited (or the store failed, which leaves it for the next start).
bool JobRunner::claim(const JobKey& job, std::string& input_json) {
    auto claimed = db_.write<bool>([&](store::Connection& c) -> Result<bool> {
        auto row = find_job(c, job.project_id, job.job_id, true);
        if (!row)
            return row.error();
        if (!*row)
            return false;
        input_json = std::move((*row)->input_json);
        return mark_running(c, job.job_id, utc_now_iso());
    });
    return claimed && *claimed;
}

void JobRunner::record(const JobKey& job, const JobEnding& ending) {
    // Only a job still running takes this ending: a cancellation recorded meanwhile stands.
    db_.write<bool>(
        [&](store::Connection& c) { return end_job(c, job.job_id, "running", ending); });
}

void JobRunner::run(const JobKey& job) {
    std::string input_json;
    if (!claim(job, input_json))
        return;
    auto worker = WorkerProcess::start(settings_.worker_binary, settings_.worker_memory_mb);
    if (!worker)
        return record(job, ending_without_check("failed", "worker_crashed", worker.error().message,
                                                utc_now_iso()));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_[job.job_id] = worker->pid();
        if (cancelled_.erase(job.job_id) || stopping_)
            ::kill(worker->pid(), SIGKILL);
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(settings_.limits.solver_timeout_ms) +
                          kWorkerMargin;
    const WorkerExchange exchange =
        worker->exchange(worker_request(input_json, settings_.limits), deadline);
    bool stopping = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.erase(job.job_id); // before the reap frees the id for reuse
        cancelled_.erase(job.job_id);
        stopping = stopping_;
    }
    const WorkerExit exit = worker->reap();
    if (stopping && !(exit.exited && exit.code == 0))
        return; // killed by the shutdown: the next start reports it
    record(job, ending_from_worker(exchange, exit, utc_now_iso()));
}

} // namespace talvek::temporal
