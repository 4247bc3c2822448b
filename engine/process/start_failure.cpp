/*
 * Maps a start step's error code to a reason code and renders the one-line failure event the host
 * reads.
 */
#include "process/start_failure.hpp"

#include <nlohmann/json.hpp>

namespace talvek::process {

std::string_view start_failure_reason(const Error& error) {
    if (error.code == ErrorCode::invalid_input)
        return kReasonStartLine;
    if (error.code == ErrorCode::data_folder)
        return kReasonDataDir;
    if (error.code == ErrorCode::store_damaged)
        return kReasonStoreDamaged;
    if (error.code == ErrorCode::store_version)
        return kReasonStoreNewer;
    // Any code not listed above maps to store_unusable; listen_failed and settings_invalid are
    // never returned here.
    return kReasonStoreUnusable;
}

std::string start_failure_line(std::string_view reason, const std::string& path) {
    // Keys keep insertion order (event, reason, path), and dump writes compact output with
    // ensure_ascii off, so a UTF-8 path keeps its own bytes.
    nlohmann::ordered_json line{{"event", "failed"}, {"reason", reason}};
    if (!path.empty())
        line["path"] = path;
    // A path that is not UTF-8 is still named, with its odd bytes replaced.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace talvek::process
