// Submission bodies: the first problem and its place, and what the request digest covers.
#include "process/engine_settings.hpp"
#include "temporal/jobs/job_request.hpp"

#include <gtest/gtest.h>
#include <map>

using namespace talvek;
using namespace talvek::temporal;
using nlohmann::json;

namespace {

// A body that parses cleanly, as the final check in the first test confirms. Each case changes one
// field of it.
json valid_body() {
    return json{{"snapshot", {{"snapshot_id", "snap-1"}, {"graph_digest", "abc"}}},
                {"solution", {{"node_id", "Sn-RADAR"}, {"revision", 1}}},
                {"generation", 3},
                {"idempotency_key", "key-1"},
                {"input", {{"schema_version", 1}}}};
}

// null when the body parses into a JobRequest; otherwise the loc of the first problem.
json loc_of(const json& body) {
    const auto parsed = parse_job_request(body);
    if (const auto* problem = std::get_if<graph::Issue>(&parsed))
        return problem->loc;
    return nullptr;
}

} // namespace

TEST(TemporalJobRequest, FirstProblemIsPlacedInTheBody) {
    struct Case {
        const char* name;
        json::json_pointer field;
        json value; // null: the field is removed
        json loc;
    };
    // Taken together, the cases show the rules. revision must be a positive integer. generation
    // must be a non-negative value that fits, and 2^64−1 is refused. The key must be non-empty,
    // and 201 characters is too long. input must be an object and must be present.
    const std::vector<Case> cases = {
        {"no snapshot", json::json_pointer("/snapshot"), nullptr, {"body", "snapshot"}},
        {"empty snapshot id",
         json::json_pointer("/snapshot/snapshot_id"),
         "",
         {"body", "snapshot", "snapshot_id"}},
        {"digest not text",
         json::json_pointer("/snapshot/graph_digest"),
         7,
         {"body", "snapshot", "graph_digest"}},
        {"solution a list", json::json_pointer("/solution"), json::array(), {"body", "solution"}},
        {"node id missing",
         json::json_pointer("/solution/node_id"),
         nullptr,
         {"body", "solution", "node_id"}},
        {"revision zero",
         json::json_pointer("/solution/revision"),
         0,
         {"body", "solution", "revision"}},
        {"revision fractional",
         json::json_pointer("/solution/revision"),
         1.5,
         {"body", "solution", "revision"}},
        {"generation negative", json::json_pointer("/generation"), -1, {"body", "generation"}},
        {"generation huge",
         json::json_pointer("/generation"),
         18446744073709551615ull,
         {"body", "generation"}},
        {"key empty", json::json_pointer("/idempotency_key"), "", {"body", "idempotency_key"}},
        {"key too long",
         json::json_pointer("/idempotency_key"),
         std::string(201, 'k'),
         {"body", "idempotency_key"}},
        {"input a list", json::json_pointer("/input"), json::array({1}), {"body", "input"}},
        {"input missing", json::json_pointer("/input"), nullptr, {"body", "input"}},
    };
    for (const Case& c : cases) {
        json body = valid_body();
        // A null value means removal. parent_pointer finds the enclosing object and back() gives
        // the last key; for example, /solution/node_id erases "node_id" from body["solution"].
        if (c.value.is_null())
            body.at(c.field.parent_pointer()).erase(c.field.back());
        else
            body[c.field] = c.value;
        EXPECT_EQ(loc_of(body), c.loc) << c.name;
    }
    // A body that is not an object is placed at ["body"] itself.
    EXPECT_EQ(loc_of(json::array()), json({"body"}));
    EXPECT_TRUE(loc_of(valid_body()).is_null());
}

// Another idempotency key keeps the digest, while changes to generation, input or revision alter
// it. Key order in the body does not matter, so the digest is taken over an order-independent form
// that leaves out the key.
TEST(TemporalJobRequest, DigestCoversTheRequestButNotTheKey) {
    const auto digest = [](const json& body) {
        return std::get<JobRequest>(parse_job_request(body)).request_digest;
    };
    const std::string base = digest(valid_body());
    json other_key = valid_body();
    other_key["idempotency_key"] = "key-2";
    EXPECT_EQ(digest(other_key), base);
    for (const char* pointer : {"/generation", "/input/schema_version", "/solution/revision"}) {
        json changed = valid_body();
        changed[json::json_pointer(pointer)] = 9;
        EXPECT_NE(digest(changed), base) << pointer;
    }
    json reordered = json::parse(R"({"input":{"schema_version":1},"generation":3,
        "idempotency_key":"key-1","solution":{"revision":1,"node_id":"Sn-RADAR"},
        "snapshot":{"graph_digest":"abc","snapshot_id":"snap-1"}})");
    EXPECT_EQ(digest(reordered), base);
}

// input_issue turns a JSON Pointer inside input into a loc. The empty pointer is input itself, and
// a numeric token such as 12 becomes a number. ~1 and ~0 unescape to / and ~, and a trailing slash
// adds an empty key.
TEST(TemporalJobRequest, InputPointerBecomesBodyLocation) {
    const std::vector<std::pair<std::string, json>> cases = {
        {"", {"body", "input"}},
        {"/horizon", {"body", "input", "horizon"}},
        {"/model/states/12/initial", {"body", "input", "model", "states", 12, "initial"}},
        {"/constants/a~1b~0c", {"body", "input", "constants", "a/b~c"}},
        {"/model/updates/", {"body", "input", "model", "updates", ""}},
    };
    for (const auto& [pointer, loc] : cases)
        EXPECT_EQ(input_issue(pointer, "m").loc, loc) << pointer;
}

TEST(TemporalSettings, DefaultsAndRefusals) {
    std::map<std::string, std::string> env;
    // Acts like getenv: nullptr for an unset name, otherwise the stored value.
    const auto lookup = [&env](const char* name) -> const char* {
        const auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
    };
    // With no variables set, every setting takes the default checked below.
    auto defaults = process::temporal_settings_from(lookup);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->workers, 2);
    EXPECT_EQ(defaults->limits.max_horizon, 1000);
    EXPECT_EQ(defaults->limits.max_states, 64);
    EXPECT_EQ(defaults->limits.max_inputs, 64);
    EXPECT_EQ(defaults->limits.max_expression_nodes, 4000);
    EXPECT_EQ(defaults->limits.solver_timeout_ms, 10000);
    EXPECT_EQ(defaults->worker_memory_mb, 2048);

    // An empty value counts as unset, so the solver timeout stays 10000. Variables not listed keep
    // their defaults.
    env = {{process::kTemporalWorkersVariable, "3"},
           {process::kTemporalMaxHorizonVariable, "50"},
           {process::kTemporalSolverTimeoutVariable, ""},
           {process::kTemporalWorkerMemoryVariable, "512"}};
    auto chosen = process::temporal_settings_from(lookup);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->workers, 3);
    EXPECT_EQ(chosen->limits.max_horizon, 50);
    EXPECT_EQ(chosen->limits.solver_timeout_ms, 10000);
    EXPECT_EQ(chosen->worker_memory_mb, 512);

    // Refused forms: zero workers, words, trailing characters, a negative number, a value past the
    // integer range, a leading space, and a fraction.
    const std::vector<std::pair<const char*, const char*>> refused = {
        {process::kTemporalWorkersVariable, "0"},
        {process::kTemporalWorkersVariable, "two"},
        {process::kTemporalMaxHorizonVariable, "10x"},
        {process::kTemporalMaxStatesVariable, "-1"},
        {process::kTemporalMaxExpressionNodesVariable, "99999999999999999999"},
        {process::kTemporalSolverTimeoutVariable, " 5"},
        {process::kTemporalWorkerMemoryVariable, "2048.5"},
    };
    // Each refusal is invalid_input and names the offending variable in its message. The map is
    // reset each time, so only one variable is set per case.
    for (const auto& [name, value] : refused) {
        env = {{name, value}};
        auto read = process::temporal_settings_from(lookup);
        ASSERT_FALSE(read) << name << "=" << value;
        EXPECT_EQ(read.error().code, ErrorCode::invalid_input);
        EXPECT_NE(read.error().message.find(name), std::string::npos);
    }
}
