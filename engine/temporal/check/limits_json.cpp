#include "temporal/check/temporal_check.hpp"

namespace talvek::temporal {
namespace {

// A usable limit is a whole number from `lowest` that fits an int; anything else keeps the default.
void read_limit(const nlohmann::json& limits, const char* key, int& field, int lowest = 1) {
    if (!limits.is_object())
        return;
    const auto found = limits.find(key);
    if (found == limits.end() || !found->is_number_integer())
        return;
    const auto value = found->get<long long>();
    if (value >= lowest && value <= 1'000'000'000)
        field = static_cast<int>(value);
}

} // namespace

nlohmann::json limits_json(const TemporalLimits& limits) {
    return {{"max_horizon", limits.max_horizon},
            {"max_states", limits.max_states},
            {"max_inputs", limits.max_inputs},
            {"max_expression_nodes", limits.max_expression_nodes},
            {"solver_timeout_ms", limits.solver_timeout_ms}};
}

TemporalLimits limits_from_json(const nlohmann::json& limits) {
    TemporalLimits out;
    read_limit(limits, "max_horizon", out.max_horizon);
    read_limit(limits, "max_states", out.max_states);
    read_limit(limits, "max_inputs", out.max_inputs, 0); // 0: a model without inputs only
    read_limit(limits, "max_expression_nodes", out.max_expression_nodes);
    read_limit(limits, "solver_timeout_ms", out.solver_timeout_ms);
    return out;
}

} // namespace talvek::temporal
