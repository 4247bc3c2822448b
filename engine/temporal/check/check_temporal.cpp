#include "temporal/check/temporal_check.hpp"

namespace talvek::temporal {

// First cut for callers to build against: an undecided record until the checker lands.
nlohmann::json check_temporal_input(const TemporalInput& input, const TemporalLimits& limits) {
    (void)input;
    (void)limits;
    return {{"schema_version", 1},
            {"trusted", false},
            {"semantic_result", "unknown"},
            {"solver_status", "unknown"},
            {"checker_status", "not_run"},
            {"scope", ""},
            {"reason_code", ""},
            {"applicability", ""},
            {"details", nlohmann::json::object()},
            {"timings", nlohmann::json::object()},
            {"trace", {{"observations", nlohmann::json::array()}}}};
}

} // namespace talvek::temporal
