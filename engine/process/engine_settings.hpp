// Settings the engine takes from its environment at start, beside the start line (which carries
// only what each launch must differ in).
#pragma once

#include "core/result.hpp"
#include "http/body_limits.hpp"

namespace talvek::process {

// The largest graph import body, in MiB; unset means the default of 256 MiB.
inline constexpr const char* kImportLimitVariable = "TALVEK_ENGINE_MAX_IMPORT_MIB";

// The body limits with the import limit `value` names (a whole number of MiB from 1 to 4096) or
// the default when `value` is null or empty. Fails with invalid_input on any other text, so a
// mistyped setting stops the start instead of being ignored.
Result<http::BodyLimits> body_limits_from(const char* value);

} // namespace talvek::process
