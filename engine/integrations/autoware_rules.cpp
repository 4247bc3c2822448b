/*
 * Checks planner parameter values against a fixed table of rules and builds the JSON result the
 * engine answers with. A key binds a rule through its last dotted segment. Each bound value is
 * compared with the rule's optional lower and upper safe limits, and a violation carries a
 * readable reason and the rule's evidence id. parse_evaluation_request validates a JSON request
 * body into either an EvaluationRequest or a list of issues. evaluate_parameters orders the
 * entries, collects breached keys and distinct evidence ids, and generates YAML when the request
 * brought no text.
 */
#include "integrations/autoware_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <yaml-cpp/yaml.h>

namespace talvek::integrations {
namespace {

// A rule may set either limit, both or neither. The key must equal a parameter's last dotted
// segment exactly.
struct Rule {
    const char* key;
    const char* unit;
    const char* description;
    const char* evidence;
    std::optional<double> min_safe; // the value must be at least this
    std::optional<double> max_safe; // the value must be at most this
    const char* label;              // how a violation names the parameter
};

// Table order sets the order of bound parameters in the result. The last three entries have no
// limits, so they supply unit, description and evidence but are never violated.
const Rule kRules[] = {
    {"max_longitudinal_margin", "m",
     "Minimum longitudinal safety margin distance to preceding obstacle before AEB trigger.",
     "Sn-DECEL-LIMIT", 3.5, std::nullopt, "Longitudinal margin"},
    {"min_longitudinal_margin", "m",
     "Stop margin distance kept when another stop point is inserted inside the stop margin.",
     "Sn-DECEL-LIMIT", 1.5, std::nullopt, "Minimum longitudinal margin"},
    {"emergency_stop_acceleration", "m/s²",
     "Target deceleration limit under emergency stop conditions.", "Sn-DECEL-LIMIT", std::nullopt,
     -3.0, "Emergency stop acceleration"},
    {"hold_stop_margin_distance", "m",
     "Deadband stopping margin to avoid creeping after standstill.", "Sn-RADAR", std::nullopt,
     std::nullopt, "Hold stop margin"},
    {"stop_margin", "m", "Target standstill distance to target vehicle.", "Sn-DECEL-LIMIT",
     std::nullopt, std::nullopt, "Stop margin"},
    {"detection_hysteresis_ms", "ms",
     "Obstacle detection confirmation window before initiating braking command.", "Sn-CAN-LATENCY",
     std::nullopt, std::nullopt, "Detection hysteresis"},
};

// Compares only the text after the last dot, exactly and case-sensitively, so "a.b.stop_margin"
// and "stop_margin" bind the same rule. The returned pointer points into kRules, and ordered_keys
// compares rules by that address.
const Rule* find_rule(const std::string& key) {
    const auto dot = key.rfind('.');
    const std::string leaf = dot == std::string::npos ? key : key.substr(dot + 1);
    for (const Rule& rule : kRules)
        if (leaf == rule.key)
            return &rule;
    return nullptr;
}

// One decimal, as the workbench shows values, unless that would show a different number.
std::string value_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    // Round-trips the one-decimal text through strtod. 2.0 stays "2.0", but 2.34 prints as "2.3",
    // which reads back as a different number, so the JSON dump "2.34" is used instead.
    if (std::strtod(buffer, nullptr) == value)
        return buffer;
    return nlohmann::json(value).dump();
}

// The wording depends on which limit the rule has, checking min first. For example,
// max_longitudinal_margin at 2 gives "Longitudinal margin 2.0m breached stopping requirement (>=
// 3.5m)".
std::string violation_reason(const Rule& rule, double value) {
    const std::string v = value_text(value);
    if (rule.min_safe)
        return std::string(rule.label) + " " + v + rule.unit +
               " breached stopping requirement (>= " + value_text(*rule.min_safe) + rule.unit + ")";
    return std::string(rule.label) + " " + v + rule.unit +
           " is weaker than the required deceleration (<= " + value_text(*rule.max_safe) +
           rule.unit + ")";
}

// Unbound keys get an empty unit and evidence and are never violated. A bound value is violated
// when it is below min_safe or above max_safe, and a value equal to a limit passes. For example,
// emergency_stop_acceleration at -3.0 passes while -2.5 breaches. Threshold fields appear only for
// the limits the rule has.
nlohmann::json parameter_entry(const std::string& key, double value, const Rule* rule) {
    nlohmann::json entry = {{"key", key}, {"value", value}};
    if (!rule) {
        entry.update({{"unit", ""},
                      {"description", "No rule binds this parameter; it is unconstrained."},
                      {"is_violated", false},
                      {"evidence_node_id", ""}});
        return entry;
    }
    const bool violated =
        (rule->min_safe && value < *rule->min_safe) || (rule->max_safe && value > *rule->max_safe);
    entry.update({{"unit", rule->unit},
                  {"description", rule->description},
                  {"is_violated", violated},
                  {"evidence_node_id", rule->evidence}});
    if (rule->min_safe)
        entry["min_safe_threshold"] = *rule->min_safe;
    if (rule->max_safe)
        entry["max_safe_threshold"] = *rule->max_safe;
    if (violated)
        entry["violation_reason"] = violation_reason(*rule, value);
    return entry;
}

// Bound parameters in the rules' order, then the rest by key.
std::vector<std::string> ordered_keys(const std::map<std::string, double>& parameters) {
    std::vector<std::string> keys;
    // For each rule in table order, every key bound to it is taken. Several keys sharing one rule
    // through different dotted prefixes therefore stay together, in map key order.
    for (const Rule& rule : kRules)
        for (const auto& [key, value] : parameters)
            if (find_rule(key) == &rule)
                keys.push_back(key);
    for (const auto& [key, value] : parameters)
        if (!find_rule(key))
            keys.push_back(key);
    return keys;
}

} // namespace

const PlannerSource& planner_source() {
    // A function-local static, built once on first call and returned by reference for the life of
    // the program.
    static const PlannerSource source{
        "autowarefoundation/autoware.universe", "planning/autoware_obstacle_stop_planner",
        "config/obstacle_stop_planner.param.yaml", "obstacle_stop_planner"};
    return source;
}

// Returns the rule's short name, not the input key, so "x.stop_margin" gives "stop_margin".
std::string rule_key(const std::string& key) {
    const Rule* rule = find_rule(key);
    return rule ? rule->key : "";
}

// Collects every problem instead of stopping at the first, each with a location path such as
// ["body","parameters","k"]. request is set only when no issue was found.
ParsedEvaluationRequest parse_evaluation_request(const nlohmann::json& body) {
    ParsedEvaluationRequest parsed;
    auto refuse = [&](std::string msg, nlohmann::json loc) {
        parsed.issues.push_back({std::move(msg), std::move(loc)});
    };
    if (!body.is_object()) {
        refuse("the request must be a JSON object", nlohmann::json::array({"body"}));
        return parsed;
    }
    EvaluationRequest request;
    const auto parameters = body.find("parameters");
    if (parameters == body.end() || !parameters->is_object()) {
        refuse(parameters == body.end() ? "field required" : "parameters must be an object",
               nlohmann::json::array({"body", "parameters"}));
    } else {
        for (const auto& [key, value] : parameters->items()) {
            // In nlohmann::json booleans and numeric texts are not numbers, so values such as true
            // or "2.0" are refused here.
            if (!value.is_number() || !std::isfinite(value.get<double>()))
                refuse(key + " must be a number",
                       nlohmann::json::array({"body", "parameters", key}));
            else
                request.parameters[key] = value.get<double>();
        }
    }
    const auto yaml = body.find("yaml_text");
    // A missing or null yaml_text leaves the field empty, which later makes evaluate_parameters
    // generate YAML from the numbers.
    if (yaml != body.end() && !yaml->is_null()) {
        if (!yaml->is_string())
            refuse("yaml_text must be a text", nlohmann::json::array({"body", "yaml_text"}));
        else
            request.yaml_text = yaml->get<std::string>();
    }
    if (parsed.issues.empty())
        parsed.request = std::move(request);
    return parsed;
}

std::string parameters_yaml(const std::map<std::string, double>& parameters) {
    YAML::Emitter out;
    out << YAML::BeginMap << YAML::Key << "/**" << YAML::Value << YAML::BeginMap << YAML::Key
        << "ros__parameters" << YAML::Value << YAML::BeginMap;
    for (const auto& [key, value] : parameters)
        out << YAML::Key << key << YAML::Value << nlohmann::json(value).dump();
    out << YAML::EndMap << YAML::EndMap << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

nlohmann::json evaluate_parameters(const EvaluationRequest& request) {
    nlohmann::json entries = nlohmann::json::array();
    nlohmann::json breached = nlohmann::json::array();
    nlohmann::json impacted = nlohmann::json::array();
    for (const std::string& key : ordered_keys(request.parameters)) {
        const Rule* rule = find_rule(key);
        nlohmann::json entry = parameter_entry(key, request.parameters.at(key), rule);
        // Only entries with a rule can be violated, so rule is non-null inside this branch.
        if (entry["is_violated"].get<bool>()) {
            breached.push_back(key);
            // Evidence ids are deduplicated while keeping the order of their first breach.
            if (std::find(impacted.begin(), impacted.end(), rule->evidence) == impacted.end())
                impacted.push_back(rule->evidence);
        }
        entries.push_back(std::move(entry));
    }
    const PlannerSource& source = planner_source();
    return {{"schema_version", "autoware-bridge-result/0.1"},
            {"repo", source.repo},
            {"package_path", source.package_path},
            {"config_file", source.config_file},
            {"node_name", source.node_name},
            {"is_breached", !breached.empty()},
            {"breached_param_keys", std::move(breached)},
            {"impacted_evidence_ids", std::move(impacted)},
            {"raw_yaml",
             request.yaml_text.empty() ? parameters_yaml(request.parameters) : request.yaml_text},
            {"trusted", false},
            {"scope", "autoware_parameter_showcase_only"},
            {"disclaimer", "Local engine: ROS 2 planner parameters checked against reviewed "
                           "showcase rules; not a qualification result."},
            {"parameters", std::move(entries)}};
}

} // namespace talvek::integrations
