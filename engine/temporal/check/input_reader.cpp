#include "temporal/check/temporal_check.hpp"

namespace talvek::temporal {

// First cut for callers to build against: every document is refused until the reader lands.
std::variant<TemporalInput, InputProblem> parse_temporal_input(const nlohmann::json& document,
                                                               const TemporalLimits& limits) {
    (void)document;
    (void)limits;
    return InputProblem{ErrorCode::invalid_input, "", "temporal input reading is not built yet"};
}

} // namespace talvek::temporal
