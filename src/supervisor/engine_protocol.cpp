/*
 * Writes the one JSON line that starts the engine and parses the lines the engine sends back. The
 * parsers call nlohmann's parse with exceptions off, so malformed text becomes a discarded value
 * and yields nullopt instead of throwing. readiness_port builds on parse_engine_announcement,
 * while parse_start_failure reads the failed line on its own.
 */
#include "supervisor/engine_protocol.hpp"

#include <nlohmann/json.hpp>

namespace talvek {

std::string engine_start_line(const std::string& data_dir, const std::string& token) {
    nlohmann::ordered_json line;
    line["data_dir"] = data_dir;
    line["token"] = token;
    // Invalid UTF-8 is replaced instead of throwing; resolve_data_folder already refuses it.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::optional<EngineAnnouncement> parse_engine_announcement(std::string_view line) {
    nlohmann::json value = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    auto event = value.find("event");
    auto port = value.find("port");
    if (event == value.end() || !event->is_string())
        return std::nullopt;
    if (port == value.end() || !port->is_number_integer())
        return std::nullopt;
    // The library stores a non-negative JSON integer as unsigned and a negative one as signed, so
    // each branch checks its own range; 70000 or -1 gives nullopt.
    if (port->is_number_unsigned()) {
        auto number = port->get<std::uint64_t>();
        if (number > 65535)
            return std::nullopt;
        return EngineAnnouncement{event->get<std::string>(), static_cast<std::uint16_t>(number)};
    }
    auto number = port->get<std::int64_t>();
    if (number < 0 || number > 65535)
        return std::nullopt;
    return EngineAnnouncement{event->get<std::string>(), static_cast<std::uint16_t>(number)};
}

std::optional<std::uint16_t> readiness_port(std::string_view line) {
    auto announcement = parse_engine_announcement(line);
    // Port 0 passes parse_engine_announcement but is refused here.
    if (!announcement || announcement->event != "ready" || announcement->port == 0)
        return std::nullopt;
    return announcement->port;
}

std::optional<EngineStartFailure> parse_start_failure(std::string_view line) {
    nlohmann::json value = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    auto event = value.find("event");
    auto reason = value.find("reason");
    if (event == value.end() || !event->is_string() || *event != "failed")
        return std::nullopt;
    if (reason == value.end() || !reason->is_string())
        return std::nullopt;
    EngineStartFailure failure{reason->get<std::string>(), std::nullopt};
    // A path that is missing or not a string stays nullopt instead of failing the whole line.
    if (auto path = value.find("path"); path != value.end() && path->is_string())
        failure.path = path->get<std::string>();
    return failure;
}

} // namespace talvek
