// Temporal evidence jobs through a real engine process: submission, the worker pool, results,
// cancellation, idempotency, refusals, restarts, crashing workers, freshness and access.
#include "test/api_support.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

using namespace talvek::test;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Braking toward a stop line: the car cannot stop in time, so the invariant breaks.
json braking_input(int horizon = 40) {
    // All numbers are exact fractions given as strings. Each tick lowers velocity by between 0.55
    // and 0.65, and position grows by velocity/10. After 9 ticks the position is at least (9 × 25
    // − 0.65 × 36)/10 = 20.16, past the stop line of 20, so any horizon of 9 or more finds a
    // counterexample.
    json input = json::parse(R"json({
      "schema_version": 1, "operation": "bounded_check",
      "model": {
        "tick_seconds": "1/10",
        "states": [{"name": "position", "initial": "0"}, {"name": "velocity", "initial": "25"}],
        "inputs": [{"name": "decel_noise", "min": "-1/2", "max": "1/2"}],
        "updates": {"position": "position + velocity * 1/10",
                    "velocity": "max(velocity - 6/10 + decel_noise * 1/10, 0)"},
        "outputs": {"safe": "velocity <= 0"}
      },
      "requirement": {"kind": "invariant", "condition": "position <= stop_line"},
      "constants": {"stop_line": "20"}
    })json");
    // The horizon sets the number of steps checked. The default of 40 and the 30 used elsewhere
    // both exceed the 9 steps needed.
    input["horizon"] = horizon;
    return input;
}

// z' = z^2 + c with |c| kept small stays inside the unit disc, but showing that there is no
// counterexample over a long horizon of polynomial steps keeps the solver busy for a long time.
json long_input() {
    // A horizon of 1000 equals the max_horizon that the capabilities report by default, so this
    // input is accepted unless the limit is lowered.
    return json::parse(R"json({
      "schema_version": 1, "operation": "bounded_check",
      "model": {
        "tick_seconds": "1/10",
        "states": [{"name": "x", "initial": "0"}, {"name": "y", "initial": "0"}],
        "inputs": [{"name": "a", "min": "-1/8", "max": "1/8"},
                   {"name": "b", "min": "-1/8", "max": "1/8"}],
        "updates": {"x": "x^2 - y^2 + a", "y": "2 * x * y + b"}
      },
      "requirement": {"kind": "invariant", "condition": "x^2 + y^2 <= 1"},
      "horizon": 1000
    })json");
}

// Engine settings for one launch, removed from this process's environment afterwards.
std::unique_ptr<EngineProcess> launch_with(const std::string& dir,
                                           const std::map<std::string, std::string>& settings) {
    // Each variable is set with overwrite only around the launch call and removed right after, so
    // one test's settings are gone before the next test's launch.
    for (const auto& [name, value] : settings)
        setenv(name.c_str(), value.c_str(), 1);
    auto engine = EngineProcess::launch(dir);
    for (const auto& [name, value] : settings)
        unsetenv(name.c_str());
    return engine;
}

class TemporalJobs : public ::testing::Test {
  protected:
    // Can be called again on the same dir_ to restart the engine. Assigning engine_ destroys the
    // previous process object, and the project and snapshot are created only on the first call, so
    // a restart reuses what is stored.
    void start(const std::map<std::string, std::string>& settings = {}) {
        engine_ = launch_with(dir_.path(), settings);
        ASSERT_TRUE(engine_);
        client_ = engine_->client();
        if (project_.empty()) {
            const ImportedProject made =
                create_with_snapshot(*client_, reference_graph("openpilot-aeb-asil-d"));
            ASSERT_TRUE(made.snapshot.contains("graph_digest")) << made.snapshot.dump();
            project_ = made.project_id;
            snapshot_ = made.snapshot;
        }
    }

    std::string jobs() const { return "/v1/projects/" + project_ + "/temporal-jobs"; }

    // Every request pins the job to the fixture's snapshot id and graph digest and to revision 1
    // of the node. Tests break exactly one of these fields to provoke a refusal.
    json request(const json& input, const std::string& key, int generation = 1,
                 const std::string& node = "Sn-RADAR") const {
        return json{{"snapshot",
                     {{"snapshot_id", snapshot_["snapshot_id"]},
                      {"graph_digest", snapshot_["graph_digest"]}}},
                    {"solution", {{"node_id", node}, {"revision", 1}}},
                    {"generation", generation},
                    {"idempotency_key", key},
                    {"input", input}};
    }

    // Records a failure when the status is not 201 but still returns the body, so the caller
    // carries on.
    json submit(const json& input, const std::string& key) {
        const Reply reply = post(*client_, jobs(), request(input, key));
        EXPECT_EQ(reply.status, 201) << reply.raw;
        return reply.body;
    }

    // Polls the job's entry until its state is one of `states` (or gives up after `limit`).
    json wait_for(const std::string& job_id, const std::set<std::string>& states,
                  std::chrono::milliseconds limit = 60s) {
        // The job entry is fetched every 50 ms. On timeout a failure is recorded, but the last
        // entry is returned so the caller's checks still report what was seen.
        const auto until = std::chrono::steady_clock::now() + limit;
        json entry;
        while (std::chrono::steady_clock::now() < until) {
            entry = get(*client_, jobs() + "/" + job_id).body;
            if (states.count(entry["job"].value("state", "")))
                return entry;
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "job " << job_id << " stayed " << entry.dump();
        return entry;
    }

    // dir_ outlives restarts within one test, which is what lets a restarted engine find the
    // earlier jobs.
    TempDir dir_;
    std::unique_ptr<EngineProcess> engine_;
    std::unique_ptr<httplib::Client> client_;
    std::string project_;
    json snapshot_;
};

} // namespace

TEST_F(TemporalJobs, SubmittedJobRunsToAResultWithItsEvidence) {
    start();
    const Reply capabilities = get(*client_, jobs() + "/capabilities");
    ASSERT_EQ(capabilities.status, 200);
    EXPECT_EQ(capabilities.body["available"], true);
    EXPECT_EQ(capabilities.body["trusted"], false);
    EXPECT_EQ(capabilities.body["schema_versions"], json({1}));
    EXPECT_EQ(capabilities.body["limits"]["max_horizon"], 1000);

    // The list check later expects jobs in submission order, first then second.
    const json first = submit(braking_input(), "key-first");
    const json second = submit(braking_input(30), "key-second");
    EXPECT_EQ(first["generation"], 1);
    EXPECT_EQ(first["pin"]["solution"]["node_id"], "Sn-RADAR");
    EXPECT_EQ(first["pin"]["snapshot"]["snapshot_id"], snapshot_["snapshot_id"]);
    EXPECT_EQ(first["pin"]["solution"]["node_digest"].get<std::string>().size(), 64u);
    EXPECT_EQ(first["idempotency_key"], "key-first");
    // A job that was just accepted has no result_artifact yet; the field appears once the job has
    // finished.
    EXPECT_FALSE(first.contains("result_artifact"));

    const std::string id = first["job_id"];
    const json done = wait_for(id, {"succeeded", "failed", "cancelled"});
    EXPECT_EQ(done["job"]["state"], "succeeded") << done.dump();
    // The braking input breaks its invariant by tick 9, so the solver finds a counterexample and
    // the job succeeds with that reason.
    EXPECT_EQ(done["job"]["reason_code"], "counterexample");
    EXPECT_EQ(done["applicability"], json({{"freshness", "current"}, {"reasons", json::array()}}));
    EXPECT_EQ(done["evidence"]["consumers"], json({"G-OP-001", "G-OP-002"}));
    EXPECT_EQ(done["evidence"]["attachment_snapshot"]["snapshot_id"], snapshot_["snapshot_id"]);
    EXPECT_FALSE(done["job"]["started_at"].is_null());
    EXPECT_FALSE(done["job"]["finished_at"].is_null());
    ASSERT_TRUE(done["job"].contains("result_artifact"));

    const Reply result = get(*client_, jobs() + "/" + id + "/result");
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(result.body["semantic_result"], "violated");
    EXPECT_EQ(result.body["checker_status"], "replay_confirmed");
    EXPECT_EQ(result.body["trusted"], false);
    EXPECT_FALSE(result.body["trace"]["observations"].empty());
    // 64 characters is the length of a SHA-256 digest in hex.
    EXPECT_EQ(done["job"]["result_artifact"]["digest"].get<std::string>().size(), 64u);

    const Reply list = get(*client_, jobs());
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body.size(), 2u);
    EXPECT_EQ(list.body[0]["job"]["job_id"], id);
    EXPECT_EQ(list.body[1]["job"]["job_id"], second["job_id"]);

    // Unknown jobs and unknown projects both answer 404, for reads and for capabilities.
    EXPECT_EQ(get(*client_, jobs() + "/tjob-unknown").status, 404);
    EXPECT_EQ(get(*client_, jobs() + "/tjob-unknown/result").status, 404);
    EXPECT_EQ(get(*client_, "/v1/projects/nope/temporal-jobs").status, 404);
    EXPECT_EQ(get(*client_, "/v1/projects/nope/temporal-jobs/capabilities").status, 404);
}

TEST_F(TemporalJobs, QueuedAndRunningJobsCancelFinishedOnesDoNot) {
    // A single worker with a 120-second solver limit keeps the long job on the only worker, so the
    // second job stays queued.
    start({{"TALVEK_ENGINE_TEMPORAL_WORKERS", "1"},
           {"TALVEK_ENGINE_TEMPORAL_SOLVER_TIMEOUT_MS", "120000"}});
    const std::string running = submit(long_input(), "long")["job_id"];
    // Waiting for running before the second submission makes certain which job holds the worker.
    wait_for(running, {"running"});
    const std::string queued = submit(braking_input(), "short")["job_id"];

    const Reply none_yet = get(*client_, jobs() + "/" + queued + "/result");
    EXPECT_EQ(none_yet.status, 404);
    EXPECT_TRUE(none_yet.body["detail"].is_string());

    // The queued job is cancelled before the running one. A second cancel of either answers 409
    // because the job has already finished.
    for (const std::string& id : {queued, running}) {
        const Reply cancelled = post(*client_, jobs() + "/" + id + "/cancel", json::object());
        ASSERT_EQ(cancelled.status, 200) << cancelled.raw;
        EXPECT_EQ(cancelled.body["job_id"], id);
        EXPECT_EQ(cancelled.body["state"], "cancelled");
        EXPECT_EQ(cancelled.body["reason_code"], "cancelled");
        EXPECT_EQ(post(*client_, jobs() + "/" + id + "/cancel", json::object()).status, 409);
    }
    // The killed worker cannot overwrite the cancellation, and the pool is free again.
    const std::string after = submit(braking_input(), "after")["job_id"];
    EXPECT_EQ(wait_for(after, {"succeeded", "failed"})["job"]["state"], "succeeded");
    EXPECT_EQ(get(*client_, jobs() + "/" + running).body["job"]["state"], "cancelled");
    EXPECT_EQ(get(*client_, jobs() + "/" + running + "/result").body["reason_code"], "cancelled");
    EXPECT_EQ(post(*client_, jobs() + "/" + after + "/cancel", json::object()).status, 409);
    EXPECT_EQ(post(*client_, jobs() + "/tjob-none/cancel", json::object()).status, 404);
}

TEST_F(TemporalJobs, RepeatedKeyAnswersTheSameJobOrAConflict) {
    start();
    // The same body sent again returns the existing job with 200. A body with the same key but a
    // different generation or horizon is a 409 and creates no second job.
    const json body = request(braking_input(), "same-key");
    const Reply first = post(*client_, jobs(), body);
    ASSERT_EQ(first.status, 201);
    const Reply again = post(*client_, jobs(), body);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["job_id"], first.body["job_id"]);

    json other = body;
    other["generation"] = 2;
    EXPECT_EQ(post(*client_, jobs(), other).status, 409);
    other = body;
    other["input"]["horizon"] = 41;
    EXPECT_EQ(post(*client_, jobs(), other).status, 409);
    EXPECT_EQ(get(*client_, jobs()).body.size(), 1u);
}

TEST_F(TemporalJobs, RefusedSubmissionsNamePlaceAndCreateNothing) {
    // A limit of 50 makes a horizon of 51 exceed it by one, while the default of 40 fits.
    start({{"TALVEK_ENGINE_TEMPORAL_MAX_HORIZON", "50"}});
    struct Case {
        const char* name;
        json body;
        int status;
        json loc;
    };
    json unknown_name = request(braking_input(), "k1");
    unknown_name["input"]["requirement"]["condition"] = "position <= nowhere";
    json other_snapshot = request(braking_input(), "k2");
    other_snapshot["snapshot"]["snapshot_id"] = "snap-not-here";
    json wrong_digest = request(braking_input(), "k3");
    wrong_digest["snapshot"]["graph_digest"] = std::string(64, '0');
    json old_revision = request(braking_input(), "k4");
    // The fixture's node is at revision 1, so revision 2 does not match.
    old_revision["solution"]["revision"] = 2;
    json no_generation = request(braking_input(), "k5");
    no_generation.erase("generation");
    const std::vector<Case> cases = {
        {"horizon past the limit",
         request(braking_input(51), "k0"),
         422,
         {"body", "input", "horizon"}},
        {"unknown name", unknown_name, 422, {"body", "input", "requirement", "condition"}},
        {"snapshot of no such", other_snapshot, 422, {"body", "snapshot", "snapshot_id"}},
        {"digest not the snapshot's", wrong_digest, 422, {"body", "snapshot", "graph_digest"}},
        {"goal, not a solution",
         request(braking_input(), "k6", 1, "G-OP-001"),
         422,
         {"body", "solution", "node_id"}},
        {"node not in snapshot",
         request(braking_input(), "k7", 1, "Sn-GONE"),
         422,
         {"body", "solution", "node_id"}},
        {"revision not the node's", old_revision, 422, {"body", "solution", "revision"}},
        {"no generation", no_generation, 422, {"body", "generation"}},
    };
    // Each case must fail with a detail array whose first entry's loc names the offending field,
    // starting with "body".
    for (const Case& c : cases) {
        const Reply reply = post(*client_, jobs(), c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw;
        ASSERT_TRUE(reply.body["detail"].is_array()) << c.name << ": " << reply.raw;
        EXPECT_EQ(reply.body["detail"][0]["loc"], c.loc) << c.name << ": " << reply.raw;
    }
    // Key k0 can be reused because its first submission was refused and created nothing.
    const Reply limit = post(*client_, jobs(), request(braking_input(51), "k0"));
    EXPECT_EQ(limit.body["detail"][0]["type"], "limit_exceeded");
    EXPECT_EQ(post_text(*client_, jobs(), "{not json").status, 422);
    // None of the refused submissions may have left a job behind.
    EXPECT_EQ(get(*client_, jobs()).body, json::array());
    EXPECT_EQ(
        post(*client_, "/v1/projects/nope/temporal-jobs", request(braking_input(), "k")).status,
        404);
}

TEST_F(TemporalJobs, RestartFailsTheInterruptedJobAndRunsTheQueuedOnes) {
    const std::map<std::string, std::string> settings = {
        {"TALVEK_ENGINE_TEMPORAL_WORKERS", "1"},
        {"TALVEK_ENGINE_TEMPORAL_SOLVER_TIMEOUT_MS", "120000"}};
    start(settings);
    // Same single-worker setup as the cancellation test: the long job holds the worker and the
    // short one waits in the queue.
    const std::string interrupted = submit(long_input(), "long")["job_id"];
    wait_for(interrupted, {"running"});
    const std::string waiting = submit(braking_input(), "short")["job_id"];
    // A hard kill gives the engine no chance to finish or record the running job.
    engine_->kill_hard();

    start(settings);
    // Read right after the restart with no polling, so the interrupted job must already be marked
    // failed when the engine is ready again.
    const json failed = get(*client_, jobs() + "/" + interrupted).body;
    EXPECT_EQ(failed["job"]["state"], "failed");
    EXPECT_EQ(failed["job"]["reason_code"], "engine_restarted");
    const Reply result = get(*client_, jobs() + "/" + interrupted + "/result");
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(result.body["reason_code"], "engine_restarted");
    // The job that was queued before the kill runs after the restart.
    EXPECT_EQ(wait_for(waiting, {"succeeded", "failed"})["job"]["state"], "succeeded");
}

TEST_F(TemporalJobs, CrashingWorkerFailsItsJobAndTheEngineServesOn) {
    // Too little address space for the worker even to load: it dies, the engine does not.
    start({{"TALVEK_ENGINE_TEMPORAL_WORKER_MEMORY_MB", "8"}});
    const std::string id = submit(braking_input(), "crash")["job_id"];
    const json failed = wait_for(id, {"succeeded", "failed", "cancelled"});
    EXPECT_EQ(failed["job"]["state"], "failed");
    EXPECT_EQ(failed["job"]["reason_code"], "worker_crashed");
    const Reply result = get(*client_, jobs() + "/" + id + "/result");
    EXPECT_EQ(result.body["reason_code"], "worker_crashed");
    // The result carries a non-empty message about the crash.
    EXPECT_FALSE(result.body["details"]["message"].get<std::string>().empty());
    EXPECT_EQ(get(*client_, "/v1/projects/" + project_).status, 200);
    EXPECT_EQ(get(*client_, jobs() + "/capabilities").status, 200);
}

TEST_F(TemporalJobs, SolverPastItsLimitFailsTheJob) {
    // A 1 ms solver limit cannot cover the long input's horizon of 1000.
    start({{"TALVEK_ENGINE_TEMPORAL_SOLVER_TIMEOUT_MS", "1"}});
    const std::string id = submit(long_input(), "hard")["job_id"];
    const json failed = wait_for(id, {"succeeded", "failed", "cancelled"});
    EXPECT_EQ(failed["job"]["state"], "failed");
    EXPECT_EQ(failed["job"]["reason_code"], "solver_timeout");
    EXPECT_EQ(get(*client_, jobs() + "/" + id + "/result").body["reason_code"], "solver_timeout");
}

TEST_F(TemporalJobs, NewSnapshotMakesJobsStaleWithTheirReasons) {
    start();
    const std::string id = submit(braking_input(), "fresh")["job_id"];
    // Right after submission the job is current against the fixture's snapshot.
    EXPECT_EQ(get(*client_, jobs() + "/" + id).body["applicability"]["freshness"], "current");

    struct Case {
        const char* name;
        std::function<void(json&)> change;
        json reasons;
    };
    // Reasons compare the job's pinned node with the latest snapshot, not with the previous one.
    // So the removal case lists node_removed alone, without the earlier node_changed.
    const std::vector<Case> cases = {
        {"same graph again", [](json&) {}, {"snapshot_superseded"}},
        {"node edited",
         [](json& graph) {
             for (json& node : graph["nodes"])
                 if (node["id"] == "Sn-RADAR")
                     node["statement"] = "Radar plausibility, edited";
         },
         {"snapshot_superseded", "node_changed"}},
        {"node removed",
         [](json& graph) {
             json kept = json::array();
             for (json& node : graph["nodes"])
                 if (node["id"] != "Sn-RADAR")
                     kept.push_back(node);
             graph["nodes"] = kept;
         },
         {"snapshot_superseded", "node_removed"}},
    };
    // start() imported the first snapshot, so the next import expects revision 2, and each case
    // raises it by one.
    int revision = 2;
    for (const Case& c : cases) {
        json graph = reference_graph("openpilot-aeb-asil-d");
        c.change(graph);
        const Reply imported = post(*client_, "/v1/projects/" + project_ + "/snapshots",
                                    {{"expected_revision", revision++}, {"graph", graph}});
        ASSERT_EQ(imported.status, 201) << c.name << ": " << imported.raw;
        const json entry = get(*client_, jobs() + "/" + id).body;
        EXPECT_EQ(entry["applicability"]["freshness"], "stale") << c.name;
        EXPECT_EQ(entry["applicability"]["reasons"], c.reasons) << c.name;
        // The job list must show the same applicability as the single-job read; this job is the
        // only one, at index 0.
        EXPECT_EQ(get(*client_, jobs()).body[0]["applicability"], entry["applicability"]);
    }
}

TEST_F(TemporalJobs, ViewerReadsButCannotSubmitOrCancel) {
    start();
    const std::string id = submit(braking_input(), "mine")["job_id"];
    auto viewer = engine_->client();
    // The viewer uses the engine's own token but another user id, so only that user's role differs
    // from the submitter's.
    viewer->set_default_headers(
        {{"X-Talvek-Token", engine_->token()}, {"X-Talvek-User-Id", "usr_auditor"}});
    EXPECT_EQ(get(*viewer, jobs()).status, 200);
    EXPECT_EQ(get(*viewer, jobs() + "/capabilities").status, 200);
    EXPECT_EQ(get(*viewer, jobs() + "/" + id).status, 200);
    EXPECT_EQ(post(*viewer, jobs(), request(braking_input(), "theirs")).status, 403);
    EXPECT_EQ(post(*viewer, jobs() + "/" + id + "/cancel", json::object()).status, 403);
    // The refused submission left only the submitter's job.
    EXPECT_EQ(get(*viewer, jobs()).body.size(), 1u);
}

TEST(TemporalJobSettings, MistypedSettingStopsTheStart) {
    TempDir dir;
    // A worker count that is not a number must stop the start, so launch returns no engine.
    EXPECT_FALSE(launch_with(dir.path(), {{"TALVEK_ENGINE_TEMPORAL_WORKERS", "many"}}));
}
