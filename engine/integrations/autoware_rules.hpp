// The planner parameter rules: which parameters bound which evidence, and when a value breaches.
#pragma once

#include "graph/graph_validation.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace talvek::integrations {

// Where the served parameter file lives in the Autoware source tree.
struct PlannerSource {
    std::string repo;
    std::string package_path;
    std::string config_file;
    std::string node_name;
};
const PlannerSource& planner_source();

struct EvaluationRequest {
    std::map<std::string, double> parameters;
    std::string yaml_text;
};

struct ParsedEvaluationRequest {
    std::optional<EvaluationRequest> request;
    std::vector<graph::Issue> issues;
};

// `parameters` must be an object of finite numbers; `yaml_text`, when present, a text.
ParsedEvaluationRequest parse_evaluation_request(const nlohmann::json& body);

// The rule of a key: its own name, or the last segment of a dotted ROS 2 name
// ("stop_planner.stop_position.max_longitudinal_margin"). Keys without a rule are unconstrained.
// Answers an `AutowareBridgeResult` document.
nlohmann::json evaluate_parameters(const EvaluationRequest& request);

// Parameter text for an evaluation that came without one: a ROS 2 parameter file.
std::string parameters_yaml(const std::map<std::string, double>& parameters);

// The key a rule knows a parameter by, or empty when no rule binds it.
std::string rule_key(const std::string& key);

} // namespace talvek::integrations
