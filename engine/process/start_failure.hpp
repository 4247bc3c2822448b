// Why the engine could not start, as one JSON line on standard output that the host reads
// beside the readiness line: {"event":"failed","reason":…,"path":…}. The reason codes are the
// contract; the host shows its own text for the ones it knows.
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>

namespace talvek::process {

inline constexpr std::string_view kReasonStartLine = "start_line_invalid";
inline constexpr std::string_view kReasonDataDir = "data_dir_unusable";
inline constexpr std::string_view kReasonStoreDamaged = "store_damaged";
inline constexpr std::string_view kReasonStoreNewer = "store_newer_version";
inline constexpr std::string_view kReasonStoreUnusable = "store_unusable";
inline constexpr std::string_view kReasonListen = "listen_failed";
inline constexpr std::string_view kReasonSettings = "settings_invalid";

// The reason for a failed start step, from its error code.
std::string_view start_failure_reason(const Error& error);

// The line without its line feed; `path` (the file or folder concerned) is left out when empty.
std::string start_failure_line(std::string_view reason, const std::string& path);

} // namespace talvek::process
