// Timing and the one-line figure every native benchmark prints.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace talvek::bench {

using Clock = std::chrono::steady_clock;

// Elapsed time as fractional milliseconds, so sub-millisecond steps are not rounded away.
inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes samples by value so sorting leaves the caller's vector alone. An empty set prints nothing.
// For an even count the upper middle is used: with n = 20, index 10.
inline void report(const char* name, std::vector<double> samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    std::printf("%-48s median %8.1f ms   min %8.1f ms   max %8.1f ms   (n=%zu)\n", name,
                samples[samples.size() / 2], samples.front(), samples.back(), samples.size());
}

} // namespace talvek::bench
