// What the input reader knows while it walks the document: the model so far, the names declared
// and the expression nodes spent against the limit.
#pragma once

#include "temporal/check/expression_parser.hpp"
#include "temporal/check/input_fields.hpp"

#include <map>

namespace talvek::temporal {

struct ReadContext {
    const TemporalLimits& limits;
    TemporalInput input;
    std::map<std::string, NameMeaning> names;   // states, inputs, constants
    std::map<std::string, NameMeaning> outputs; // visible to the requirement and the candidate
    long long nodes = 0;
};

const nlohmann::json* member(const nlohmann::json& object, const char* key);

// Adds a state, input or constant; names are unique across the three.
Problem declare(ReadContext& context, const std::string& name, const std::string& path,
                NameMeaning meaning);

// Parses one expression text at `path` and spends its nodes. With `with_outputs`, output names
// resolve before states and inputs.
Problem read_expression(ReadContext& context, const nlohmann::json& text, const std::string& path,
                        bool with_outputs, std::optional<ValueType> type, Expr& out);

Problem read_constants(const nlohmann::json& document, ReadContext& context);
Problem read_model(const nlohmann::json& document, ReadContext& context);
Problem read_requirement(const nlohmann::json& document, ReadContext& context);
Problem read_candidate(const nlohmann::json& document, ReadContext& context);
Problem read_sources(const nlohmann::json& document, ReadContext& context);

} // namespace talvek::temporal
