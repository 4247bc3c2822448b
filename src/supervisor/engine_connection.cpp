/*
 * Builds the EngineConnection record for each outcome of an engine start, and turns it into the
 * JSON the page reads. ready_connection and failed_connection fill one status each. engine_gave_up
 * maps an engine's refusal reason to one of the fixed failure texts. connection_json writes the
 * record with a null for each absent text field.
 */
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
    // Reached only for a value outside the three enumerators, which is reported as failed.
    return "failed";
}

EngineConnection ready_connection(unsigned port, const std::string& token) {
    EngineConnection ready;
    ready.status = ConnectionStatus::ready;
    ready.base_url = "http://127.0.0.1:" + std::to_string(port);
    ready.token = token;
    return ready;
}

EngineConnection failed_connection(const std::string& message) {
    EngineConnection failed;
    failed.status = ConnectionStatus::failed;
    failed.error = message;
    return failed;
}

EngineConnection engine_gave_up(const std::string& reason, const std::optional<std::string>& path) {
    const bool damaged = reason == "store_damaged";
    // Only the two store reasons that come with a path keep reason and path on the record; either
    // one without a path falls through to the engine-stopped text.
    if ((damaged || reason == "store_newer_version") && path) {
        EngineConnection failed = failed_connection(
            damaged ? failure_text::kStoreDamagedLead + *path + failure_text::kStoreDamagedAdvice
                    : failure_text::kStoreNewerLead + *path + failure_text::kStoreNewerAdvice);
        failed.reason = reason;
        failed.path = path;
        return failed;
    }
    if (reason == "data_dir_unusable")
        return failed_connection(failure_text::kInstallation);
    return failed_connection(failure_text::kEngineStopped);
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
    if (connection.reason) {
        record["reason"] = *connection.reason;
        record["path"] = text_or_null(connection.path);
    }
    // A store path that is not UTF-8 is still shown, with its odd bytes replaced.
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace talvek
