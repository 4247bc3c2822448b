/*
 * Turns a finished worker's exchange and exit status, or a reason to end without a check, into a
 * JobEnding: state, reason code, result record as compact JSON, its digest and the finish time.
 * ending_from_worker tries its cases in a fixed order: timeout, crash or overrun, an input problem
 * in the answer, an unreadable answer, and only then the answer itself as the record. Every path
 * ends in with_record, so every ending carries a record, has its trusted field forced to false and
 * has a digest taken from the same record that is stored.
 */
#include "temporal/jobs/job_ending.hpp"

#include "common/digest.hpp"
#include "common/json_input.hpp"

namespace talvek::temporal {
namespace {

using nlohmann::json;

JobEnding with_record(std::string state, std::string reason_code, json record,
                      std::string finished_at) {
    record["trusted"] = false; // no path may turn a model-level result into a trusted one
    JobEnding ending;
    ending.state = std::move(state);
    ending.reason_code = std::move(reason_code);
    // The digest is taken after the field is overwritten, so result_digest always matches
    // result_json.
    ending.result_digest = json_digest(record);
    // The replace handler turns invalid UTF-8 in worker-supplied strings into replacement
    // characters instead of making dump throw.
    ending.result_json = record.dump(-1, ' ', false, json::error_handler_t::replace);
    ending.finished_at = std::move(finished_at);
    return ending;
}

// Falls back when the key is missing or holds a non-string, e.g. {"code": 7} yields
// "invalid_input".
std::string text_or(const json& object, const char* key, const std::string& fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

std::string crash_message(const WorkerExchange& exchange, const WorkerExit& exit) {
    // An oversized answer is reported before the exit status, whatever the exit was.
    if (exchange.too_large)
        return "the temporal worker's answer exceeded the output limit";
    if (!exit.exited)
        return "the temporal worker was ended by signal " + std::to_string(exit.code);
    return "the temporal worker exited with code " + std::to_string(exit.code);
}

// The worker's problem becomes a failed, unchecked ending; e.g. message "bad bound" with path "/x"
// gives "bad bound at /x", and an empty path adds no suffix.
JobEnding ending_from_problem(const json& problem, std::string finished_at) {
    const std::string code = text_or(problem, "code", "invalid_input");
    const std::string path = text_or(problem, "path", "");
    const std::string message =
        text_or(problem, "message", "the input was refused") + (path.empty() ? "" : " at " + path);
    return ending_without_check("failed", code, message, std::move(finished_at));
}

} // namespace

// The fixed record shape for endings without a check: schema version 1, unknown results, a checker
// that did not run, and empty timings and observations.
json unchecked_result(const std::string& reason_code, const std::string& message) {
    return json{{"schema_version", 1},
                {"trusted", false},
                {"semantic_result", "unknown"},
                {"solver_status", "unknown"},
                {"checker_status", "not_run"},
                {"scope", "none: no check result"},
                {"reason_code", reason_code},
                {"applicability", "model-level job record; the check did not complete, so it "
                                  "supports no claim about the model or the physical system"},
                {"details", {{"message", message}}},
                {"timings", json::object()},
                {"trace", {{"observations", json::array()}}}};
}

JobEnding ending_without_check(const std::string& state, const std::string& reason_code,
                               const std::string& message, std::string finished_at) {
    return with_record(state, reason_code, unchecked_result(reason_code, message),
                       std::move(finished_at));
}

JobEnding ending_from_worker(const WorkerExchange& exchange, const WorkerExit& exit,
                             std::string finished_at) {
    // Checked first, so a worker killed at the deadline reports solver_timeout rather than
    // worker_crashed.
    if (exchange.timed_out)
        return ending_without_check("failed", "solver_timeout",
                                    "the temporal worker outlived the solver time limit",
                                    std::move(finished_at));
    if (exchange.too_large || !exit.exited || exit.code != 0)
        return ending_without_check("failed", "worker_crashed", crash_message(exchange, exit),
                                    std::move(finished_at));
    // A problem object outranks everything else in the answer, even a semantic_result beside it.
    auto answer = parse_untrusted_json(exchange.output);
    if (answer && answer->is_object() && answer->contains("problem") &&
        (*answer)["problem"].is_object())
        return ending_from_problem((*answer)["problem"], std::move(finished_at));
    // An answer is only taken as a record when it is a JSON object with semantic_result.
    if (!answer || !answer->is_object() || !answer->contains("semantic_result"))
        return ending_without_check("failed", "worker_crashed",
                                    "the temporal worker's answer could not be read",
                                    std::move(finished_at));
    const std::string reason = text_or(*answer, "reason_code", "");
    // A missing reason_code reads as "" and so counts as succeeded; only "solver_timeout" marks a
    // complete record as failed.
    const std::string state = reason == "solver_timeout" ? "failed" : "succeeded";
    return with_record(state, reason, std::move(*answer), std::move(finished_at));
}

} // namespace talvek::temporal
