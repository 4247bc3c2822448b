// Heuristic match of a scanned planner variable to the evidence of the braking argument: safety
// terms in its name and documentation, weighted, decide the evidence node, the score and the
// direction in which its bound runs.
#pragma once

#include "integrations/cpp_declarations.hpp"

#include <optional>
#include <string>
#include <vector>

namespace talvek::integrations {

struct SafetyMatch {
    std::string evidence_id;
    int score = 0;         // 0 to 100
    std::string direction; // "lower_bound" (larger is safer) or "upper_bound"
    std::vector<std::string> keywords;
    std::string rationale;
};

// Below this score a variable is found but not proposed.
inline constexpr int kProposalScore = 25;

// nullopt when no term of the variable points at an evidence node.
std::optional<SafetyMatch> match_safety(const CppVariable& variable);

// The name split into lower-case words: snake_case, camelCase, digits and a `k`/`m_` prefix.
std::vector<std::string> name_words(const std::string& name);

} // namespace talvek::integrations
