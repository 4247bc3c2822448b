// Finds the variables of C++ planner source: ROS 2 parameter declarations and reads, members
// with brace or equals initialisers, and const/constexpr constants, each with its documentation.
#pragma once

#include "integrations/cpp_tokenizer.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace talvek::integrations {

struct CppVariable {
    std::string name;
    std::string cpp_type;
    nlohmann::json default_value; // a number, a text, or null when there is none
    int line_number = 0;
    bool is_ros_param = false;
    std::string doc_comment; // empty when the declaration carries none
};

// In source order of their names. A parameter declared and read again is reported once, where
// it is first named; a member initialised from a parameter call is reported as the parameter.
std::vector<CppVariable> find_variables(const std::vector<Token>& tokens);

} // namespace talvek::integrations
