/*
 * Formats the current wall-clock time as ISO 8601 UTC with milliseconds, taking the whole seconds
 * and the millisecond part from the same clock reading.
 */
#include "common/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace talvek {

std::string utc_now_iso() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Milliseconds within the second, e.g. 1234567 ms since the epoch gives 567.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, static_cast<int>(ms));
    return buffer;
}

} // namespace talvek
