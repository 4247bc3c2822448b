// Wall-clock times as the records carry them: ISO 8601 UTC with milliseconds.
#pragma once

#include <string>

namespace talvek {

// e.g. "2026-09-25T00:00:00.000Z"
std::string utc_now_iso();

} // namespace talvek
