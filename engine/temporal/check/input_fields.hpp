// Small readers for the input document's fields; each problem carries the JSON pointer of the
// field.
#pragma once

#include "temporal/check/temporal_check.hpp"

#include <gmpxx.h>
#include <initializer_list>
#include <optional>
#include <string>

namespace talvek::temporal {

using Problem = std::optional<InputProblem>;

InputProblem invalid(std::string path, std::string message);
InputProblem over_limit(std::string path, std::string message);

// "a/b~c" as one JSON pointer segment: "a~1b~0c".
std::string pointer_segment(const std::string& key);
std::string child(const std::string& path, const std::string& key);
std::string child(const std::string& path, std::size_t index);

// Signal and constant names: an identifier, not a keyword of the expressions, not "tick".
Problem check_name(const std::string& name, const std::string& path);

// Rejects members outside `allowed`, so a misspelt field is not silently ignored.
Problem only_members(const nlohmann::json& object, const std::string& path,
                     std::initializer_list<const char*> allowed);

Problem read_exact(const nlohmann::json& value, const std::string& path, mpq_class& out);
Problem read_type(const nlohmann::json& entry, const std::string& path, ValueType& out);
// A JSON integer in [low, high]; a whole number outside that range is a limit problem.
Problem read_count(const nlohmann::json& value, const std::string& path, long long low,
                   long long high, long long& out);

} // namespace talvek::temporal
