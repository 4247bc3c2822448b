// The planner configuration the engine serves: a real ROS 2 parameter file, read and flattened.
#pragma once

#include "core/result.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvek::integrations {

// Numeric parameters of a ROS 2 parameter file ("<node>: ros__parameters: ..."), nested names
// joined with dots ("stop_planner.stop_position.max_longitudinal_margin"). Booleans, texts and
// lists are not numbers and are left out. Fails on text that is not YAML or not in that form.
Result<std::map<std::string, double>> read_ros2_parameters(std::string_view yaml_text);

// The compiled-in parameter file of the obstacle-stop planner.
std::string_view bundled_parameter_file();

// An `AutowareConfig` document for a parameter file: its text, its numeric parameters and their
// evaluation, where a parameter a rule binds is evaluated under the rule's key.
Result<nlohmann::json> autoware_config(std::string_view yaml_text);

} // namespace talvek::integrations
