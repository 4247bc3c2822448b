// Helpers the temporal tests share, over the models in temporal_models.hpp.
#pragma once

#include "temporal/check/temporal_check.hpp"
#include "temporal/check/test/temporal_models.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::temporal::test {

inline TemporalInput parsed(const nlohmann::json& document, const TemporalLimits& limits = {}) {
    auto result = parse_temporal_input(document, limits);
    if (const auto* problem = std::get_if<InputProblem>(&result))
        ADD_FAILURE() << problem->path << ": " << problem->message;
    return std::get<TemporalInput>(std::move(result));
}

} // namespace talvek::temporal::test
