// Settings the engine takes from its environment at start, beside the start line (which carries
// only what each launch must differ in).
#pragma once

#include "core/result.hpp"
#include "http/body_limits.hpp"
#include "temporal/check/temporal_check.hpp"

#include <functional>

namespace talvek::process {

// The largest graph import body, in MiB; unset means the default of 256 MiB.
inline constexpr const char* kImportLimitVariable = "TALVEK_ENGINE_MAX_IMPORT_MIB";

// The body limits with the import limit `value` names (a whole number of MiB from 1 to 4096) or
// the default when `value` is null or empty. Fails with invalid_input on any other text, so a
// mistyped setting stops the start instead of being ignored.
Result<http::BodyLimits> body_limits_from(const char* value);

// The temporal job service: how many checks run at once, the input limits every job is held
// to, and the address-space cap of each worker process.
struct TemporalSettings {
    int workers = 2;
    temporal::TemporalLimits limits;
    int worker_memory_mb = 2048;
};

inline constexpr const char* kTemporalWorkersVariable = "TALVEK_ENGINE_TEMPORAL_WORKERS";
inline constexpr const char* kTemporalMaxHorizonVariable = "TALVEK_ENGINE_TEMPORAL_MAX_HORIZON";
inline constexpr const char* kTemporalMaxStatesVariable = "TALVEK_ENGINE_TEMPORAL_MAX_STATES";
inline constexpr const char* kTemporalMaxInputsVariable = "TALVEK_ENGINE_TEMPORAL_MAX_INPUTS";
inline constexpr const char* kTemporalMaxExpressionNodesVariable =
    "TALVEK_ENGINE_TEMPORAL_MAX_EXPRESSION_NODES";
inline constexpr const char* kTemporalSolverTimeoutVariable =
    "TALVEK_ENGINE_TEMPORAL_SOLVER_TIMEOUT_MS";
inline constexpr const char* kTemporalWorkerMemoryVariable =
    "TALVEK_ENGINE_TEMPORAL_WORKER_MEMORY_MB";

// Reads each setting through `lookup` (null or empty: the default). Fails with invalid_input
// naming the first setting that is not a whole number in its range.
using SettingLookup = std::function<const char*(const char*)>;
Result<TemporalSettings> temporal_settings_from(const SettingLookup& lookup);

} // namespace talvek::process
