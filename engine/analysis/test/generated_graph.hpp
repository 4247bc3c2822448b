// Large synthetic arguments for benchmarks and depth tests: a random recursive GSN tree (goals
// broken down by strategies, evidence at the leaves, contexts beside goals) plus extra
// supported_by edges from goals to later solutions, i.e. shared evidence without cycles.
#pragma once

#include <nlohmann/json.hpp>

namespace talvek::analysis::test {

nlohmann::json generated_argument(int node_count, int edge_count, unsigned seed);

// A single supported_by chain of goals ending in one solution: the deepest possible argument.
nlohmann::json goal_chain(int length);

} // namespace talvek::analysis::test
