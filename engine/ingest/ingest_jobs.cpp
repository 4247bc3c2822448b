/*
 * Runs each uploaded ReqIF or ReqIFZ part through the streaming readers on a detached thread, and
 * keeps a registry of jobs that clients poll. A Job is shared through shared_ptr between the
 * registry and its thread. Progress counters are atomics, while status, phase, error and result
 * sit under the job's own mutex. A shared count of running threads lets the destructor cancel
 * every job and wait until none is left.
 */
#include "ingest/ingest_jobs.hpp"

#include "core/random.hpp"
#include "ingest/import_collector.hpp"
#include "ingest/item_json.hpp"
#include "ingest/reqif_input.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace talvek::ingest {

struct IngestJobs::Job {
    std::string id;
    std::string path;
    FilePart part;
    // Handed to the reader as ReadControl.cancel; the destructor sets it for every job.
    std::atomic<bool> cancel{false};
    std::atomic<std::uint64_t> done{0}, total{0};
    ImportCollector collector;
    double peak_mb = 0; // written by the job's thread only, read under the mutex once finished

    mutable std::mutex mutex;
    std::string status = "queued";
    std::string phase = "Queued";
    std::string error;
    nlohmann::json result;

    Job(std::size_t max_items) : collector(max_items) {}

    void set(std::string status_in, std::string phase_in) {
        std::lock_guard<std::mutex> lock(mutex);
        status = std::move(status_in);
        phase = std::move(phase_in);
    }
};

namespace {

double round_to_tenth(double value) {
    return std::round(value * 10) / 10;
}

// Duration is rounded to milliseconds (1.23456 s gives 1.235). assumptions_count is always 0, and
// the result is marked as a draft and not trusted.
nlohmann::json import_result(IngestJobs::Job& job, std::vector<MappingItem> items, double seconds) {
    const ImportCollector& c = job.collector;
    return {{"schema_version", "talvek-reqif/0.1"},
            {"graph_id", "reqif-import-" + job.id},
            {"total_objects", c.objects()},
            {"total_relations", c.relations()},
            {"goals_count", c.roles().goals},
            {"strategies_count", c.roles().strategies},
            {"solutions_count", c.roles().solutions},
            {"contexts_count", c.roles().contexts},
            {"assumptions_count", 0},
            {"peak_memory_mb", round_to_tenth(job.peak_mb)},
            {"duration_sec", std::round(seconds * 1000) / 1000},
            {"snapshot", draft_graph(items, "reqif-import-" + job.id)},
            {"items", items_answer(items, c.objects())["items"]},
            {"items_truncated", c.truncated()},
            {"is_draft", true},
            {"trusted", false}};
}

// Reads up to four bytes at the part's offset; a short or unreadable file hands looks_like_zip
// fewer bytes, down to none.
bool starts_like_zip(const std::string& path, std::uint64_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    char head[4] = {};
    in.read(head, 4);
    return looks_like_zip(std::string_view(head, static_cast<std::size_t>(in.gcount())));
}

void run(IngestJobs::Job& job, const IngestSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    job.peak_mb = resident_mb();
    ReadControl control;
    control.cancel = &job.cancel;
    control.progress = [&job](std::uint64_t done, std::uint64_t total) {
        job.done.store(done);
        job.total.store(total);
        job.peak_mb = std::max(job.peak_mb, resident_mb());
    };
    // The format is chosen by the part's first bytes, not by the file name.
    const bool archive = starts_like_zip(job.path, job.part.offset);
    job.set("in_progress", archive ? "Reading ReqIFZ archive" : "Reading ReqIF stream");
    Status read = ok_status();
    if (archive) {
        auto summary = read_reqifz_file(job.path, job.part.offset, job.part.length, job.collector,
                                        settings.archive, control);
        if (!summary)
            read = summary.error();
    } else {
        read = read_reqif_file(job.path, job.part.offset, job.part.length, job.collector, control);
    }
    // The temporary file is removed whether reading succeeded or failed, before any result is
    // built.
    std::remove(job.path.c_str());
    if (!read) {
        std::lock_guard<std::mutex> lock(job.mutex);
        job.status = "failed";
        job.phase = "Failed";
        job.error = read.error().message;
        return;
    }
    job.set("in_progress", "Resolving parent connections");
    std::vector<MappingItem> items = job.collector.finish();
    job.peak_mb = std::max(job.peak_mb, resident_mb());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The result is built outside the lock and moved in together with the final status, so a
    // poller sees completed only with its result.
    nlohmann::json result = import_result(job, std::move(items), seconds);
    std::lock_guard<std::mutex> lock(job.mutex);
    job.result = std::move(result);
    job.status = "completed";
    job.phase = "Completed streaming parse";
}

nlohmann::json record(const IngestJobs::Job& job) {
    std::lock_guard<std::mutex> lock(job.mutex);
    const bool completed = job.status == "completed";
    const std::uint64_t total = job.total.load();
    // Progress is done over total, floored to a tenth and capped at 99 until completion: 1 of 3
    // gives 33.3, and 999 of 1000 gives 99.9, then 99.
    double percent = total == 0 ? 0 : 100.0 * static_cast<double>(job.done.load()) / total;
    percent = completed ? 100 : std::min(99.0, std::floor(percent * 10) / 10);
    // total_spec_objects stays 0 until completion; memory_mb below is the process's current
    // resident size, not the job's peak.
    const std::uint64_t objects = job.collector.objects();
    nlohmann::json out = {{"job_id", job.id},
                          {"status", job.status},
                          {"progress_percentage", percent},
                          {"total_spec_objects", completed ? objects : 0},
                          {"parsed_spec_objects", objects},
                          {"parsed_relations", job.collector.relations()},
                          {"memory_mb", round_to_tenth(resident_mb())},
                          {"current_phase", job.phase},
                          {"file_name", job.part.file_name}};
    if (job.status == "failed")
        out["error_message"] = job.error;
    if (completed)
        out["result"] = job.result;
    return out;
}

} // namespace

// Multiplies the resident pages, the second field of /proc/self/statm, by the page size and gives
// MiB; if the file cannot be read, the count stays 0.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Shared with every job thread through shared_ptr, so a thread's final decrement and notify still
// touch a live object.
struct IngestJobs::Running {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
};

IngestJobs::IngestJobs(IngestSettings settings)
    : settings_(settings), running_(std::make_shared<Running>()) {}

// Cancels every job under the registry lock, then blocks until the running count drops to zero.
IngestJobs::~IngestJobs() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, job] : jobs_)
            job->cancel.store(true);
    }
    std::unique_lock<std::mutex> lock(running_->mutex);
    running_->idle.wait(lock, [this] { return running_->count == 0; });
}

Result<nlohmann::json> IngestJobs::start(std::string path, FilePart part) {
    auto job = std::make_shared<Job>(settings_.max_items);
    job->id = random_id("reqif-job-");
    job->path = std::move(path);
    job->part = std::move(part);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        forget_finished_over_limit();
        jobs_[job->id] = job;
        order_.push_back(job->id);
        // The count rises before the thread exists, so the destructor cannot miss it; the registry
        // mutex is always taken before the running mutex.
        std::lock_guard<std::mutex> counting(running_->mutex);
        ++running_->count;
    }
    // The thread holds copies of the settings and of the shared pointers, never this.
    std::thread([job, settings = settings_, running = running_] {
        run(*job, settings);
        std::lock_guard<std::mutex> lock(running->mutex);
        if (--running->count == 0)
            running->idle.notify_all();
    }).detach();
    // Answers at once, with the status shown as queued or already in progress.
    return record(*job);
}

std::optional<nlohmann::json> IngestJobs::status(const std::string& job_id) const {
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = jobs_.find(job_id);
        if (found == jobs_.end())
            return std::nullopt;
        // The shared_ptr copy keeps the job alive while its record is built outside the registry
        // lock.
        job = found->second;
    }
    return record(*job);
}

// Finished jobs beyond the limit are forgotten, oldest first; running ones never are.
void IngestJobs::forget_finished_over_limit() {
    // Runs while the registry holds at least remembered_jobs. With a limit of 3 and 3 finished
    // jobs, the oldest is dropped and the new job brings the count back to 3. Running jobs are
    // skipped, so the registry can grow past the limit.
    for (std::size_t i = 0; i < order_.size() && jobs_.size() >= settings_.remembered_jobs;) {
        auto& job = jobs_.at(order_[i]);
        std::string status;
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            status = job->status;
        }
        if (status == "completed" || status == "failed") {
            jobs_.erase(order_[i]);
            order_.erase(order_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

} // namespace talvek::ingest
