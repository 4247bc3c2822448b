// The only clock the guard reads: monotonic milliseconds, to time its own evaluations.
#pragma once

#include <chrono>

namespace talvek::guard {

inline double monotonic_ms() {
    using Millis = std::chrono::duration<double, std::milli>;
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace talvek::guard
