// The engine's process protocol: the start line the host writes and the readiness line it reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvek {

// One compact JSON line {"data_dir":…,"token":…} ending in a line feed. Both texts must be
// valid UTF-8 (the data folder is checked when it is resolved).
std::string engine_start_line(const std::string& data_dir, const std::string& token);

inline constexpr std::string_view kShutdownLine = "shutdown\n";

struct EngineAnnouncement {
    std::string event;
    std::uint16_t port = 0;
};

// An object with a text `event` and an integer `port` in 0..65535; anything else is nullopt.
std::optional<EngineAnnouncement> parse_engine_announcement(std::string_view line);

// The port of a readiness announcement that counts ("ready", port not 0).
std::optional<std::uint16_t> readiness_port(std::string_view line);

// Why an engine that could not start gave up, from its line
// {"event":"failed","reason":…,"path":…} (`path`, the file or folder concerned, is optional).
struct EngineStartFailure {
    std::string reason;
    std::optional<std::string> path;
};

// An object with `event` "failed" and a text `reason`; anything else is nullopt.
std::optional<EngineStartFailure> parse_start_failure(std::string_view line);

} // namespace talvek
