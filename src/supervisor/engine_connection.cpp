#include "supervisor/engine_connection.hpp"

#include <nlohmann/json.hpp>

namespace talvek {

const char* status_name(ConnectionStatus status) {
    switch (status) {
    case ConnectionStatus::starting:
        return "starting";
    case ConnectionStatus::ready:
        return "ready";
    case ConnectionStatus::failed:
        return "failed";
    }
    return "failed";
}

EngineConnection ready_connection(unsigned port, const std::string& token) {
    return EngineConnection{ConnectionStatus::ready, "http://127.0.0.1:" + std::to_string(port),
                            token, std::nullopt};
}

EngineConnection failed_connection(const std::string& message) {
    return EngineConnection{ConnectionStatus::failed, std::nullopt, std::nullopt, message};
}

static nlohmann::ordered_json text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

std::string connection_json(const EngineConnection& connection) {
    nlohmann::ordered_json record;
    record["status"] = status_name(connection.status);
    record["base_url"] = text_or_null(connection.base_url);
    record["token"] = text_or_null(connection.token);
    record["error"] = text_or_null(connection.error);
    return record.dump();
}

} // namespace talvek
