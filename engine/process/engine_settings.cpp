/*
 * Reads start settings from environment text: the graph import limit in MiB, and the temporal
 * service's worker count, per-job limits and worker memory. Each value must be a whole number in a
 * fixed inclusive range; an unset or empty value keeps the default, and any other text fails with
 * invalid_input naming the setting.
 */
#include "process/engine_settings.hpp"

#include <charconv>
#include <cstring>
#include <string>

namespace talvek::process {

Result<http::BodyLimits> body_limits_from(const char* value) {
    http::BodyLimits limits;
    if (value == nullptr || *value == '\0')
        return limits;
    const char* end = value + std::strlen(value);
    unsigned mib = 0;
    // from_chars into an unsigned accepts no sign, space or unit, and the ptr != end test rejects
    // trailing text such as "12MiB".
    const auto read = std::from_chars(value, end, mib);
    if (read.ec != std::errc() || read.ptr != end || mib < 1 || mib > 4096)
        return make_error(ErrorCode::invalid_input, std::string(kImportLimitVariable) +
                                                        " must be a whole number of MiB from 1 "
                                                        "to 4096");
    // Widened to size_t before multiplying, so 4096 MiB = 4,294,967,296 bytes does not wrap a
    // 32-bit unsigned; 512 gives 536,870,912.
    limits.graph_import = static_cast<std::size_t>(mib) * 1024u * 1024u;
    return limits;
}

namespace {

// One setting: its variable name, inclusive bounds, and the int it writes when the value is valid.
struct WholeSetting {
    const char* name;
    long min;
    long max;
    int* target;
};

Status read_whole(const SettingLookup& lookup, const WholeSetting& setting) {
    const char* value = lookup(setting.name);
    if (value == nullptr || *value == '\0')
        return ok_status();
    const char* end = value + std::strlen(value);
    long number = 0;
    const auto read = std::from_chars(value, end, number);
    // The target is written only after this check, so a rejected value leaves the default in
    // place; every max in the table fits an int, so the narrowing cast keeps the number.
    if (read.ec != std::errc() || read.ptr != end || number < setting.min || number > setting.max)
        return make_error(ErrorCode::invalid_input,
                          std::string(setting.name) + " must be a whole number from " +
                              std::to_string(setting.min) + " to " + std::to_string(setting.max));
    *setting.target = static_cast<int>(number);
    return ok_status();
}

} // namespace

Result<TemporalSettings> temporal_settings_from(const SettingLookup& lookup) {
    TemporalSettings settings;
    temporal::TemporalLimits& limits = settings.limits;
    const WholeSetting all[] = {
        {kTemporalWorkersVariable, 1, 64, &settings.workers},
        {kTemporalMaxHorizonVariable, 1, 100000, &limits.max_horizon},
        {kTemporalMaxStatesVariable, 1, 10000, &limits.max_states},
        {kTemporalMaxInputsVariable, 0, 10000, &limits.max_inputs},
        {kTemporalMaxExpressionNodesVariable, 1, 10000000, &limits.max_expression_nodes},
        {kTemporalSolverTimeoutVariable, 1, 3600000, &limits.solver_timeout_ms},
        // Below a few MiB not even the worker's own libraries fit; a crash is then certain,
        // and it is still the worker that ends, never the engine.
        {kTemporalWorkerMemoryVariable, 1, 1048576, &settings.worker_memory_mb},
    };
    // Settings are read in table order and the first failure is returned; fields written before it
    // are dropped together with settings.
    for (const WholeSetting& setting : all)
        if (auto read = read_whole(lookup, setting); !read)
            return read.error();
    return settings;
}

} // namespace talvek::process
