// The body of a temporal job submission, read and checked before anything is stored.
#pragma once

#include "graph/graph_validation.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace talvek::temporal {

struct JobRequest {
    std::string snapshot_id;
    std::string graph_digest;
    std::string node_id;
    std::int64_t revision = 1;
    std::int64_t generation = 0;
    std::string idempotency_key;
    nlohmann::json input;
    // Over everything but the key: a repeat of the same key must carry the same request.
    std::string request_digest;
};

// The request, or the first problem with its place in the body (loc starts with "body").
std::variant<JobRequest, graph::Issue> parse_job_request(const nlohmann::json& body);

// A problem the checker reports at a JSON pointer inside the input, placed in the body.
graph::Issue input_issue(const std::string& pointer, const std::string& message);

} // namespace talvek::temporal
