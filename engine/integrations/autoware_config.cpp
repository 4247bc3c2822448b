/*
 * Turns the text of a ROS 2 parameter file into a JSON document. read_ros2_parameters parses the
 * text with yaml-cpp and flattens every node's ros__parameters map into dotted names with finite
 * numeric values. autoware_config then passes those values to evaluate_parameters, keyed by the
 * rule that binds them where one does, and wraps the result with the planner's source location and
 * the raw text. Malformed YAML, and files that are not maps of nodes, come back as invalid_input
 * errors rather than exceptions.
 */
#include "integrations/autoware_config.hpp"

#include "integrations/autoware_rules.hpp"

#include <cmath>
#include <yaml-cpp/yaml.h>

namespace talvek::integrations {
namespace {

// Recurses through nested maps and joins keys with dots, so {stop_position: {margin: 2}} under an
// empty prefix gives "stop_position.margin" = 2. Leaves are dropped when they are not scalars, do
// not decode as a double (such as texts), or decode to NaN or infinity.
void flatten(const YAML::Node& node, const std::string& prefix,
             std::map<std::string, double>& out) {
    if (node.IsMap()) {
        for (const auto& item : node)
            flatten(item.second,
                    prefix.empty() ? item.first.Scalar() : prefix + "." + item.first.Scalar(), out);
        return;
    }
    double value = 0;
    if (node.IsScalar() && YAML::convert<double>::decode(node, value) && std::isfinite(value))
        out.emplace(prefix, value); // the first node's value wins a repeated name
}

} // namespace

Result<std::map<std::string, double>> read_ros2_parameters(std::string_view yaml_text) {
    try {
        // Load throws YAML::Exception on malformed text, and the catch below turns that into an
        // error result.
        const YAML::Node root = YAML::Load(std::string(yaml_text));
        if (!root.IsMap())
            return Error{ErrorCode::invalid_input, "a ROS 2 parameter file is a map of node names"};
        std::map<std::string, double> parameters;
        // Every node's parameters go into one map. If two nodes define the same dotted name, only
        // the first one met is kept, because flatten uses emplace.
        for (const auto& node : root) {
            // A node whose value is not a map, or that has no ros__parameters map, fails the whole
            // read instead of being skipped.
            const YAML::Node params =
                node.second.IsMap() ? node.second["ros__parameters"] : YAML::Node();
            if (!params.IsMap())
                return Error{ErrorCode::invalid_input,
                             "node '" + node.first.Scalar() + "' has no ros__parameters map"};
            flatten(params, "", parameters);
        }
        return parameters;
    } catch (const YAML::Exception& failure) {
        return Error{ErrorCode::invalid_input, failure.what()};
    }
}

Result<nlohmann::json> autoware_config(std::string_view yaml_text) {
    auto parsed = read_ros2_parameters(yaml_text);
    if (!parsed)
        return parsed.error();
    EvaluationRequest evaluated;
    // The input cannot be empty here, since an empty text does not load as a map. So the
    // evaluation echoes this text as raw_yaml instead of generating YAML.
    evaluated.yaml_text = std::string(yaml_text);
    nlohmann::json numbers = nlohmann::json::object();
    // parsed_parameters keeps the full dotted names, while the evaluation receives the rule's
    // short key when a rule binds the leaf. Two dotted names with the same bound leaf collapse to
    // the one that comes first in sorted key order, because emplace keeps the first.
    for (const auto& [key, value] : *parsed) {
        numbers[key] = value;
        const std::string bound = rule_key(key);
        evaluated.parameters.emplace(bound.empty() ? key : bound, value);
    }
    const PlannerSource& source = planner_source();
    return nlohmann::json{
        {"schema_version", "autoware-config/0.1"},
        {"repo", source.repo},
        {"package_path", source.package_path},
        {"config_file", source.config_file},
        {"node_name", source.node_name},
        {"yaml_text", std::string(yaml_text)},
        {"parsed_parameters", std::move(numbers)},
        {"evaluation", evaluate_parameters(evaluated)},
        {"disclaimer", "Local engine: the planner's real ROS 2 parameter file, evaluated against "
                       "reviewed showcase rules; trusted=false."}};
}

} // namespace talvek::integrations
