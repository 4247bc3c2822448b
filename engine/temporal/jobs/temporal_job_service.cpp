/*
 * Serves a project's temporal jobs. Each request does its store lookups inside one db_.read or
 * db_.write callback and maps the results to 404, 409, 422 or internal failures. A submission is
 * parsed and checked against earlier uses of its idempotency key. Its input is then checked and
 * its solution pinned, outline first with a record walk as fallback, and one entry of each is
 * cached per project and snapshot under pinnable_mutex_. The row is inserted in a write that
 * checks the key again, and only then is it queued. Listings report each job's freshness against
 * the current snapshot, and cancellation ends the job in the store before it kills a running
 * worker.
 */
#include "temporal/jobs/temporal_job_service.hpp"

#include "common/clock.hpp"
#include "core/random.hpp"
#include "service/snapshot_outline.hpp"
#include "service/snapshot_records.hpp"
#include "signoff/node_content.hpp"
#include "store/project_store.hpp"
#include "store/snapshot_outline_store.hpp"
#include "store/snapshot_text.hpp"
#include "temporal/jobs/job_ending.hpp"
#include "temporal/jobs/job_entry.hpp"
#include "temporal/jobs/job_request.hpp"
#include "temporal/jobs/record_pin.hpp"

#include <optional>
#include <set>

namespace talvek::temporal {
namespace {

using nlohmann::json;
using service::failure;
using service::Failure;
using service::Outcome;

// Single-line output without ASCII escaping; invalid UTF-8 is replaced instead of making dump
// throw.
std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

Failure no_project(const std::string& project_id) {
    return failure(404, "project '" + project_id + "' does not exist");
}

// A 422 body shaped as a one-item list of msg, loc and type, with loc taken from input_issue for
// the problem's path.
Failure input_refused(const InputProblem& problem) {
    const graph::Issue place = input_issue(problem.path, problem.message);
    return Failure{422, json::array({{{"msg", place.msg},
                                      {"loc", place.loc},
                                      {"type", error_code_name(problem.code)}}})};
}

// With project false, the job was never looked up and stays empty.
struct Earlier {
    bool project = false;
    std::optional<TemporalJobRow> job;
};

Result<Earlier> find_earlier(store::Connection& c, const std::string& project_id,
                             const std::string& key) {
    Earlier found;
    auto project = store::find_project(c, project_id);
    if (!project)
        return project.error();
    // The assignment inside the condition records whether the project exists and stops early when
    // it does not.
    if (!(found.project = project->has_value()))
        return found;
    auto job = find_job_by_key(c, project_id, key);
    if (!job)
        return job.error();
    found.job = std::move(*job);
    return found;
}

// A repeated key is the same submission only with the same request.
Outcome<Submitted> repeat_of(const TemporalJobRow& earlier, const JobRequest& request) {
    // Equal digests mean the same request, so the earlier job is answered with created set to
    // false.
    if (earlier.request_digest != request.request_digest)
        return failure(409, "idempotency key '" + request.idempotency_key +
                                "' was already used with another request");
    return Submitted{false, dump(job_json(earlier))};
}

// The job id is random and the state starts as queued. Consumers and input are stored as JSON
// text, and the node digest comes from the pin, not from the request.
TemporalJobRow new_row(const std::string& project_id, JobRequest& request,
                       const PinnedSolution& pinned) {
    TemporalJobRow row;
    row.job_id = random_id("tjob-");
    row.project_id = project_id;
    row.idempotency_key = request.idempotency_key;
    row.request_digest = request.request_digest;
    row.generation = request.generation;
    row.state = "queued";
    row.pin_snapshot_id = request.snapshot_id;
    row.pin_graph_digest = request.graph_digest;
    row.pin_node_id = request.node_id;
    row.pin_revision = request.revision;
    row.pin_node_digest = pinned.node_digest;
    row.consumers = dump(pinned.consumers);
    row.input_json = dump(request.input);
    row.created_at = utc_now_iso();
    return row;
}

using NoDigests = std::map<std::string, std::string>;

struct Listing {
    bool project = false;
    std::vector<TemporalJobRow> rows;
    std::string current_snapshot;
};

// With one set, only job_id is read, and a missing row leaves rows empty for the caller to turn
// into a 404. The current snapshot id is read in the same callback as the rows.
Result<Listing> read_listing(store::Connection& c, const std::string& project_id,
                             const std::string& job_id, bool one) {
    Listing listing;
    auto project = store::find_project(c, project_id);
    if (!project)
        return project.error();
    if (!(listing.project = project->has_value()))
        return listing;
    if (one) {
        auto row = find_job(c, project_id, job_id);
        if (!row)
            return row.error();
        if (*row)
            listing.rows.push_back(std::move(**row));
    } else {
        auto rows = project_jobs(c, project_id);
        if (!rows)
            return rows.error();
        listing.rows = std::move(*rows);
    }
    auto current = current_snapshot_id(c, project_id);
    if (!current)
        return current.error();
    listing.current_snapshot = std::move(*current);
    return listing;
}

// Digests, in the project's current snapshot, of the nodes that jobs pinned in older snapshots;
// nothing when that snapshot cannot be read.
std::optional<std::map<std::string, std::string>> current_digests(store::Database& db,
                                                                  service::SnapshotCache& cache,
                                                                  const std::string& project_id,
                                                                  const Listing& listing) {
    // Only nodes of rows pinned in another snapshot are collected; rows pinned in the current one
    // compare without a digest.
    std::set<std::string> wanted;
    for (const TemporalJobRow& row : listing.rows)
        if (row.pin_snapshot_id != listing.current_snapshot)
            wanted.insert(row.pin_node_id);
    // An empty map, not nothing, so that rows are still checked when no digest is needed or when
    // current_snapshot is empty.
    if (wanted.empty() || listing.current_snapshot.empty())
        return std::map<std::string, std::string>();
    const auto graph = service::snapshot_graph(db, cache, project_id, listing.current_snapshot);
    // Nothing here makes entries mark every row pinned elsewhere as unchecked.
    if (!graph)
        return std::nullopt;
    return signoff::node_content_digests(*graph, wanted);
}

// With project false, nothing else was read; with job empty, the project has no such job.
struct Cancelled {
    bool project = false;
    std::optional<TemporalJobRow> job;
    bool finished = false;    // already over: nothing to cancel
    bool was_running = false; // its worker must be killed
};

Result<Cancelled> cancel_in_store(store::Connection& c, const std::string& project_id,
                                  const std::string& job_id) {
    Cancelled out;
    auto project = store::find_project(c, project_id);
    if (!project)
        return project.error();
    if (!(out.project = project->has_value()))
        return out;
    auto row = find_job(c, project_id, job_id);
    // A missing row is a successful result with job left empty, while a store error is passed on.
    if (!row || !*row)
        return row ? Result<Cancelled>(out) : Result<Cancelled>(row.error());
    // Read before end_job, because the ending changes the row's state.
    out.was_running = (*row)->state == "running";
    const JobEnding ending =
        ending_without_check("cancelled", "cancelled", "the job was cancelled", utc_now_iso());
    auto ended = end_job(c, job_id, "", ending);
    if (!ended)
        return ended.error();
    // When end_job reports that nothing ended, the job counts as already finished.
    out.finished = !*ended;
    // Read again so that the answer shows the row as it stands after the ending.
    auto after = find_job(c, project_id, job_id);
    if (!after)
        return after.error();
    out.job = std::move(*after);
    return out;
}

} // namespace

// The recovery runs in one write. Each running job is ended as failed, and the queued jobs are
// read in the same callback and queued again. If the write fails, nothing is queued again.
TemporalJobService::TemporalJobService(store::Database& db, service::SnapshotCache& snapshots,
                                       const process::TemporalSettings& settings,
                                       std::string worker_binary)
    : db_(db), snapshots_(snapshots), limits_(settings.limits),
      runner_(db, RunnerSettings{settings.workers, settings.limits, settings.worker_memory_mb,
                                 std::move(worker_binary)}) {
    auto queued =
        db_.write<std::vector<JobKey>>([](store::Connection& c) -> Result<std::vector<JobKey>> {
            auto running = jobs_in_state(c, "running");
            if (!running)
                return running.error();
            for (const JobKey& job : *running) {
                const JobEnding ending = ending_without_check(
                    "failed", "engine_restarted", "the engine stopped while the job was running",
                    utc_now_iso());
                // The expected state "running" is passed so that only jobs still in that state are
                // ended.
                if (auto ended = end_job(c, job.job_id, "running", ending); !ended)
                    return ended.error();
            }
            return jobs_in_state(c, "queued");
        });
    if (queued)
        for (JobKey& job : *queued)
            runner_.enqueue(std::move(job));
    look_up_once();
}

// The lookups of a submission, made once with keys that match nothing on the reader that
// serves the first request: it compiles and keeps their statements and reads their indexes'
// first pages here rather than in that request.
void TemporalJobService::look_up_once() {
    // The results are ignored; the empty keys only warm the statements and pages used by submit.
    db_.read<bool>([](store::Connection& c) -> Result<bool> {
        store::find_project(c, "");
        find_job_by_key(c, "", "");
        store::snapshot_digest(c, "", "");
        return true;
    });
}

// A 404 for an unknown project; otherwise a fixed description that carries the configured limits.
Outcome<std::string> TemporalJobService::capabilities(const std::string& project_id) {
    auto project = db_.read<std::optional<store::ProjectRow>>(
        [&](store::Connection& c) { return store::find_project(c, project_id); });
    if (!project)
        return service::internal(project.error());
    if (!*project)
        return no_project(project_id);
    return dump(json{{"available", true},
                     {"schema_versions", {1}},
                     {"operations", {"bounded_check", "prove_invariant"}},
                     {"limits", limits_json(limits_)},
                     {"trusted", false}});
}

Outcome<Submitted> TemporalJobService::submit(const std::string& project_id, const json& body) {
    auto parsed = parse_job_request(body);
    if (const auto* problem = std::get_if<graph::Issue>(&parsed))
        return service::invalid({*problem});
    JobRequest& request = std::get<JobRequest>(parsed);
    // The key is checked before the input is checked or pinned, so a repeat is answered without
    // either.
    auto earlier = db_.read<Earlier>(
        [&](store::Connection& c) { return find_earlier(c, project_id, request.idempotency_key); });
    if (!earlier)
        return service::internal(earlier.error());
    if (!earlier->project)
        return no_project(project_id);
    if (earlier->job)
        return repeat_of(*earlier->job, request);
    // The input limits are checked before pinning, which reads the snapshot.
    const auto checked = parse_temporal_input(request.input, limits_);
    if (const auto* problem = std::get_if<InputProblem>(&checked))
        return input_refused(*problem);
    auto pinned = pin(project_id, request);
    if (!pinned.ok())
        return pinned.failure();
    TemporalJobRow row = new_row(project_id, request, pinned.value());
    // The key is checked again inside the write, because another submission with the same key may
    // have been inserted since the read. An error, an existing job or a missing project is
    // returned unchanged.
    auto stored = db_.write<Earlier>([&](store::Connection& c) -> Result<Earlier> {
        auto again = find_earlier(c, project_id, request.idempotency_key);
        if (!again || again->job || !again->project)
            return again;
        if (auto inserted = insert_job(c, row); !inserted)
            return inserted.error();
        // job left empty tells the caller that this row was the one inserted.
        return Earlier{true, std::nullopt};
    });
    if (!stored)
        return service::internal(stored.error());
    if (!stored->project)
        return no_project(project_id);
    if (stored->job) // the same key won a race with this submission
        return repeat_of(*stored->job, request);
    // The answer first: a woken pool thread claims the job and starts its worker beside it.
    Submitted answer{true, dump(job_json(row))};
    runner_.enqueue(JobKey{project_id, row.job_id});
    return answer;
}

// The snapshot must belong to the project, with a 422 at body.snapshot.snapshot_id, and its stored
// digest must equal the request's, with a 422 at body.snapshot.graph_digest. Only then is the node
// pinned.
Outcome<PinnedSolution> TemporalJobService::pin(const std::string& project_id,
                                                const JobRequest& request) {
    auto digest = db_.read<std::optional<std::string>>([&](store::Connection& c) {
        return store::snapshot_digest(c, project_id, request.snapshot_id);
    });
    if (!digest)
        return service::internal(digest.error());
    if (!*digest)
        return service::invalid(
            {{"snapshot '" + request.snapshot_id + "' is not a snapshot of this project",
              json::array({"body", "snapshot", "snapshot_id"})}});
    if (**digest != request.graph_digest)
        return service::invalid({{"graph_digest does not match the snapshot's graph",
                                  json::array({"body", "snapshot", "graph_digest"})}});
    auto pinned = pin_by_outline(project_id, request);
    if (!pinned) {
        // Reached when the snapshot has no usable outline; the whole record is parsed, or taken
        // from the cache.
        auto record = pinnable(project_id, request.snapshot_id);
        if (!record.ok())
            return record.failure();
        pinned = record.value()->pin(request.node_id, request.revision);
    }
    // A pin problem, such as an unknown node, another kind or another revision, becomes a 422.
    if (const auto* problem = std::get_if<graph::Issue>(&*pinned))
        return service::invalid({*problem});
    return std::move(std::get<PinnedSolution>(*pinned));
}

// Nothing when the snapshot has no stored outline (stored before outlines) or it cannot be read:
// the record is then walked instead.
std::optional<std::variant<PinnedSolution, graph::Issue>>
TemporalJobService::pin_by_outline(const std::string& project_id, const JobRequest& request) {
    // Project and snapshot ids are joined by a newline to form the one-entry cache key.
    const std::string key = project_id + '\n' + request.snapshot_id;
    std::shared_ptr<const analysis::OutlinedArgument> outline;
    {
        // Only the check is made under the lock. The load runs outside it, so two threads may both
        // load the outline and the last one stored stays.
        std::lock_guard<std::mutex> lock(pinnable_mutex_);
        if (outline_key_ == key)
            outline = outline_;
    }
    if (!outline) {
        outline = service::stored_outline(db_, project_id, request.snapshot_id);
        if (!outline)
            return std::nullopt;
        std::lock_guard<std::mutex> lock(pinnable_mutex_);
        outline_key_ = key;
        outline_ = outline;
    }
    // The lambda captures by reference and is used only during pin_in_outline below. A store error
    // and a missing part both come back as nothing.
    const RecordPart read_part = [&](std::size_t offset, std::size_t length) {
        auto part = db_.read<std::optional<std::string>>([&](store::Connection& c) {
            return store::snapshot_record_part(c, project_id, request.snapshot_id, offset, length);
        });
        return part ? std::move(*part) : std::nullopt;
    };
    return pin_in_outline(*outline, read_part, request.node_id, request.revision);
}

Outcome<std::shared_ptr<const PinnableRecord>>
TemporalJobService::pinnable(const std::string& project_id, const std::string& snapshot_id) {
    // The same one-entry cache as the outline: a submission for another snapshot replaces the
    // cached record.
    const std::string key = project_id + '\n' + snapshot_id;
    {
        std::lock_guard<std::mutex> lock(pinnable_mutex_);
        if (pinnable_key_ == key)
            return pinnable_;
    }
    auto text = db_.read<std::optional<simdjson::padded_string>>([&](store::Connection& c) {
        return store::snapshot_record_text(c, project_id, snapshot_id);
    });
    if (!text)
        return service::internal(text.error());
    // A missing text and a text that cannot be parsed both end as a 500, and neither is cached.
    auto record = *text ? PinnableRecord::read(std::move(**text)) : nullptr;
    if (!record)
        return failure(500, "the pinned snapshot could not be read");
    std::lock_guard<std::mutex> lock(pinnable_mutex_);
    pinnable_key_ = key;
    pinnable_ = record;
    return record;
}

Outcome<std::string> TemporalJobService::list(const std::string& project_id) {
    return entries(project_id, "", false);
}

Outcome<std::string> TemporalJobService::entry(const std::string& project_id,
                                               const std::string& job_id) {
    return entries(project_id, job_id, true);
}

// Serves both list and entry. The digests are computed once for all rows.
Outcome<std::string> TemporalJobService::entries(const std::string& project_id,
                                                 const std::string& job_id, bool one) {
    auto listing = db_.read<Listing>(
        [&](store::Connection& c) { return read_listing(c, project_id, job_id, one); });
    if (!listing)
        return service::internal(listing.error());
    if (!listing->project)
        return no_project(project_id);
    // The project exists here, so an empty result means the job does not.
    if (one && listing->rows.empty())
        return failure(404, "temporal job '" + job_id + "' does not exist in this project");
    const auto digests = current_digests(db_, snapshots_, project_id, *listing);
    json answer = json::array();
    for (const TemporalJobRow& row : listing->rows) {
        // A row pinned in the current snapshot is always checked. One pinned elsewhere is checked
        // only when the digests could be read, and is otherwise "unchecked".
        const bool readable = row.pin_snapshot_id == listing->current_snapshot || digests;
        const Freshness freshness =
            readable ? freshness_of(row.pin_snapshot_id, row.pin_node_id, row.pin_node_digest,
                                    listing->current_snapshot, digests ? *digests : NoDigests())
                     : Freshness{"unchecked", {}};
        answer.push_back(job_entry(row, freshness));
    }
    // A single job is answered as an object and a listing as an array.
    return dump(one ? answer[0] : answer);
}

Outcome<std::string> TemporalJobService::result(const std::string& project_id,
                                                const std::string& job_id) {
    auto found = db_.read<std::optional<std::string>>(
        [&](store::Connection& c) { return job_result(c, project_id, job_id); });
    if (!found)
        return service::internal(found.error());
    if (*found)
        return std::move(**found);
    // Called only for its failures, so that an unknown project or job gets its own 404 before the
    // "no result yet" one.
    auto listing = entries(project_id, job_id, true);
    if (!listing.ok())
        return listing.failure();
    return failure(404, "temporal job '" + job_id + "' has no result yet");
}

Outcome<std::string> TemporalJobService::cancel(const std::string& project_id,
                                                const std::string& job_id) {
    auto cancelled = db_.write<Cancelled>(
        [&](store::Connection& c) { return cancel_in_store(c, project_id, job_id); });
    if (!cancelled)
        return service::internal(cancelled.error());
    if (!cancelled->project)
        return no_project(project_id);
    if (!cancelled->job)
        return failure(404, "temporal job '" + job_id + "' does not exist in this project");
    // The state is read after end_job, so the message names the state the job finished in.
    if (cancelled->finished)
        return failure(409, "temporal job '" + job_id + "' has already finished (" +
                                cancelled->job->state + ")");
    // The worker is killed only after the store shows the job as cancelled.
    if (cancelled->was_running)
        runner_.cancel_running(job_id);
    return dump(job_json(*cancelled->job));
}

} // namespace talvek::temporal
