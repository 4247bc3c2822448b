/*
 * Drives temporal_worker_main in-process through string streams. A request is a JSON object with
 * an "input" and optional "limits", and the answer is a single JSON document: either a result
 * record or a problem with code, path and message. Every case here, including malformed requests,
 * expects exit code 0. The last test round-trips TemporalLimits through limits_json and
 * limits_from_json and shows which values fall back to defaults.
 */
#include "temporal/check/test/temporal_fixtures.hpp"

#include <sstream>

namespace talvek::temporal::test {
namespace {

// json::parse throws on invalid text here, so each answer the worker writes must be well-formed
// JSON for the test to continue.
nlohmann::json run_worker(const std::string& request, int& exit_code) {
    std::istringstream in(request);
    std::ostringstream out;
    exit_code = temporal_worker_main(in, out);
    return nlohmann::json::parse(out.str());
}

TEST(TemporalWorker, AnswersARequestWithItsResultRecord) {
    TemporalLimits limits;
    // 200 is above the response document's horizon of 20, so the check runs to a result.
    limits.max_horizon = 200;
    const nlohmann::json request = {{"input", response_input(5)}, {"limits", limits_json(limits)}};
    int exit_code = -1;
    const nlohmann::json answer = run_worker(request.dump(), exit_code);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(answer["semantic_result"], "violated");
    EXPECT_EQ(answer["checker_status"], "replay_confirmed");
    // The record reports trusted as false even when replay has confirmed the violation.
    EXPECT_EQ(answer["trusted"], false);
}

TEST(TemporalWorker, HonoursTheLimitsOfTheRequest) {
    TemporalLimits limits;
    // 10 is below the document's horizon of 20, so the limit from the request, not the default,
    // produces the problem.
    limits.max_horizon = 10;
    const nlohmann::json request = {{"input", response_input(5)}, {"limits", limits_json(limits)}};
    int exit_code = -1;
    const nlohmann::json answer = run_worker(request.dump(), exit_code);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(answer["problem"]["code"], "limit_exceeded");
    EXPECT_EQ(answer["problem"]["path"], "/horizon");
}

TEST(TemporalWorker, AnswersAProblemForBadRequests) {
    nlohmann::json bad_input = braking_input();
    bad_input["model"]["updates"]["velocity"] = "velocity - brake";
    nlohmann::json typographic = braking_input();
    // The non-ASCII "≤" is refused by the expression reader, and the problem points at the
    // condition.
    typographic["requirement"]["condition"] = "position ≤ stop_line";
    // The last three requests (truncated text, an array, empty text) fail the worker's own request
    // check, which reports the root path "".
    const std::pair<std::string, const char*> cases[] = {
        {nlohmann::json{{"input", bad_input}}.dump(), "/model/updates/velocity"},
        {nlohmann::json{{"input", typographic}}.dump(), "/requirement/condition"},
        {"{\"input\": ", ""},
        {"[1, 2]", ""},
        {"", ""},
    };
    for (const auto& [request, path] : cases) {
        int exit_code = -1;
        const nlohmann::json answer = run_worker(request, exit_code);
        EXPECT_EQ(exit_code, 0) << request;
        EXPECT_EQ(answer["problem"]["code"], "invalid_input") << request;
        EXPECT_EQ(answer["problem"]["path"], path) << request;
    }
}

TEST(TemporalLimitsJson, RoundTripsAndKeepsDefaultsForUnusableValues) {
    // Aggregate order, matching the checks below: horizon, states, inputs, expression nodes,
    // solver timeout in milliseconds.
    TemporalLimits limits{12, 3, 4, 56, 789};
    const TemporalLimits back = limits_from_json(limits_json(limits));
    EXPECT_EQ(back.max_horizon, 12);
    EXPECT_EQ(back.max_states, 3);
    EXPECT_EQ(back.max_inputs, 4);
    EXPECT_EQ(back.max_expression_nodes, 56);
    EXPECT_EQ(back.solver_timeout_ms, 789);

    // Zero is kept for max_inputs. A zero solver timeout, negative counts and a string value all
    // fall back to the defaults.
    EXPECT_EQ(limits_from_json({{"max_inputs", 0}}).max_inputs, 0);
    const TemporalLimits defaults = limits_from_json(
        {{"max_horizon", -5}, {"max_states", "9"}, {"max_inputs", -1}, {"solver_timeout_ms", 0}});
    EXPECT_EQ(defaults.max_horizon, TemporalLimits{}.max_horizon);
    EXPECT_EQ(defaults.max_states, TemporalLimits{}.max_states);
    EXPECT_EQ(defaults.max_inputs, TemporalLimits{}.max_inputs);
    EXPECT_EQ(defaults.solver_timeout_ms, TemporalLimits{}.solver_timeout_ms);
}

} // namespace
} // namespace talvek::temporal::test
