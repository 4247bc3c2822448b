/*
 * Maps each ErrorCode to a lowercase name spelled exactly like its enumerator, for logs and test
 * output.
 */
#include "core/error_code.hpp"

namespace talvek {

const char* error_code_name(ErrorCode code) {
    // The switch has no default case, so a compiler's unhandled-enumerator warning can flag a new
    // ErrorCode that has not been added here.
    switch (code) {
    case ErrorCode::invalid_input:
        return "invalid_input";
    case ErrorCode::invalid_json:
        return "invalid_json";
    case ErrorCode::too_deep:
        return "too_deep";
    case ErrorCode::too_large:
        return "too_large";
    case ErrorCode::incomplete:
        return "incomplete";
    case ErrorCode::not_found:
        return "not_found";
    case ErrorCode::conflict:
        return "conflict";
    case ErrorCode::limit_exceeded:
        return "limit_exceeded";
    case ErrorCode::store:
        return "store";
    case ErrorCode::store_closed:
        return "store_closed";
    case ErrorCode::store_version:
        return "store_version";
    case ErrorCode::store_full:
        return "store_full";
    case ErrorCode::store_read_only:
        return "store_read_only";
    case ErrorCode::store_damaged:
        return "store_damaged";
    case ErrorCode::random_unavailable:
        return "random_unavailable";
    case ErrorCode::data_folder:
        return "data_folder";
    case ErrorCode::engine_start:
        return "engine_start";
    case ErrorCode::bind:
        return "bind";
    case ErrorCode::display:
        return "display";
    case ErrorCode::web_view:
        return "web_view";
    case ErrorCode::window:
        return "window";
    case ErrorCode::corrupt:
        return "corrupt";
    case ErrorCode::internal:
        return "internal";
    }
    // Reached only for a value that matches no enumerator, such as an integer cast to ErrorCode.
    return "unknown";
}

} // namespace talvek
