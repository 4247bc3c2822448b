// How a worker's answer and exit become a job's ending.
#include "temporal/jobs/job_ending.hpp"

#include <gtest/gtest.h>

using namespace talvek::temporal;
using nlohmann::json;

namespace {

// A complete result the worker might print, with trusted set to true. The checks below still
// expect every stored record to say trusted false.
const char* kResult = R"({"schema_version":1,"trusted":true,"semantic_result":"violated",
  "solver_status":"sat","checker_status":"replay_confirmed","scope":"bounded: ticks 0..5",
  "reason_code":"counterexample","trace":{"observations":[]}})";

} // namespace

TEST(TemporalJobEnding, WorkerAnswersAndExits) {
    struct Case {
        const char* name;
        WorkerExchange exchange;
        WorkerExit exit;
        std::string state, reason;
    };
    // Going by the crash messages in the next test, {true, n} is a normal exit with code n and
    // {false, n} is an end by signal n.
    const WorkerExit clean{true, 0};
    const std::string timeout_result = json{
        {"semantic_result", "unknown"},
        {"solver_status", "timeout"},
        {"reason_code", "solver_timeout"}}.dump();
    // Going by the case names, the exchange's first flag marks a deadline overrun, its second an
    // answer that was too large, and its text is the worker's output. Output decides the ending
    // only after a clean exit: a nonzero exit with a valid result is still worker_crashed, and an
    // overrun maps to solver_timeout even when ended by a signal.
    const std::vector<Case> cases = {
        {"result", {false, false, kResult}, clean, "succeeded", "counterexample"},
        {"solver timeout inside",
         {false, false, timeout_result},
         clean,
         "failed",
         "solver_timeout"},
        {"overran the deadline", {true, false, ""}, {false, 9}, "failed", "solver_timeout"},
        {"killed", {false, false, ""}, {false, 9}, "failed", "worker_crashed"},
        {"nonzero exit with output",
         {false, false, kResult},
         {true, 3},
         "failed",
         "worker_crashed"},
        {"output not JSON", {false, false, "{\"semantic"}, clean, "failed", "worker_crashed"},
        {"output not a result", {false, false, "[1,2]"}, clean, "failed", "worker_crashed"},
        {"answer too large", {false, true, ""}, {false, 9}, "failed", "worker_crashed"},
        {"input problem",
         {false, false,
          R"({"problem":{"code":"limit_exceeded","path":"/horizon","message":"too far"}})"},
         clean,
         "failed",
         "limit_exceeded"},
        {"problem without fields",
         {false, false, R"({"problem":{"code":5}})"},
         clean,
         "failed",
         "invalid_input"},
    };
    // Whatever the outcome, every ending must hold a parseable record whose reason matches the
    // ending, trusted set to false, a 64-character digest, and the finished_at that was passed in.
    for (const Case& c : cases) {
        const JobEnding ending = ending_from_worker(c.exchange, c.exit, "t");
        EXPECT_EQ(ending.state, c.state) << c.name;
        EXPECT_EQ(ending.reason_code, c.reason) << c.name;
        // json::parse throws if result_json is not JSON, so a malformed record fails the test
        // instead of a single expectation.
        const json record = json::parse(ending.result_json);
        EXPECT_EQ(record["reason_code"], c.reason) << c.name;
        EXPECT_EQ(record["trusted"], false) << c.name;
        EXPECT_EQ(ending.result_digest.size(), 64u) << c.name;
        EXPECT_EQ(ending.finished_at, "t");
    }
}

TEST(TemporalJobEnding, CrashDetailsNameTheCause) {
    const auto message = [](WorkerExchange exchange, WorkerExit exit) {
        return json::parse(
                   ending_from_worker(exchange, exit, "t").result_json)["details"]["message"]
            .get<std::string>();
    };
    EXPECT_NE(message({}, {false, 9}).find("signal 9"), std::string::npos);
    EXPECT_NE(message({}, {true, 127}).find("code 127"), std::string::npos);
    // unchecked_result builds a record with no worker output: an unknown semantic result, a
    // checker that did not run, and an empty trace.
    const json record = unchecked_result("engine_restarted", "gone");
    EXPECT_EQ(record["semantic_result"], "unknown");
    EXPECT_EQ(record["checker_status"], "not_run");
    EXPECT_TRUE(record["trace"]["observations"].empty());
}
