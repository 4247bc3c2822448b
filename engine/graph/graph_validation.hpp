// Structural validation of an incoming GsnGraph before it becomes a snapshot.
#pragma once

#include "common/json_body.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::graph {

// One problem, as the API reports it: a message and the path to the offending value.
struct Issue {
    std::string msg;
    nlohmann::json loc; // list of keys and indexes, starting with the caller's prefix
};

// The kinds and statuses a graph may name.
bool is_node_kind(std::string_view kind);
bool is_edge_kind(std::string_view kind);
bool is_proof_status(std::string_view status);

// Checks shapes, kinds, id uniqueness and rational intervals. An edge naming a node that is not
// in `nodes` is allowed (the layout skips such edges); unknown extra fields are allowed. Stops
// after `max_issues` so a hostile graph cannot make the answer huge.
std::vector<Issue> validate_graph(simdjson::dom::element graph, const nlohmann::json& loc_prefix,
                                  std::size_t max_issues = 50);

} // namespace talvek::graph
