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
    const auto read = std::from_chars(value, end, mib);
    if (read.ec != std::errc() || read.ptr != end || mib < 1 || mib > 4096)
        return make_error(ErrorCode::invalid_input, std::string(kImportLimitVariable) +
                                                        " must be a whole number of MiB from 1 "
                                                        "to 4096");
    limits.graph_import = static_cast<std::size_t>(mib) * 1024u * 1024u;
    return limits;
}

} // namespace talvek::process
