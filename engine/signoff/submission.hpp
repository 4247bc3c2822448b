// The body of a sign-off decision, checked field by field.
#pragma once

#include "graph/graph_validation.hpp"
#include "signoff/signoff_rules.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace talvek::signoff {

inline constexpr std::size_t kMaxRationaleBytes = 4000;

struct Submission {
    Action action = Action::submit_review;
    std::string rationale; // empty when none was given
    std::string snapshot_id, snapshot_digest, node_content_digest;
    std::int64_t expected_generation = 0;
};

struct ParsedSubmission {
    std::optional<Submission> submission;
    std::vector<graph::Issue> issues; // each with its location under "body"
};

ParsedSubmission parse_submission(const nlohmann::json& body);

} // namespace talvek::signoff
