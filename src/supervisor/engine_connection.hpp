// The EngineConnection record: what the page learns about the engine, and its wire form.
#pragma once

#include <optional>
#include <string>

namespace talvek {

enum class ConnectionStatus { starting, ready, failed };

struct EngineConnection {
    ConnectionStatus status = ConnectionStatus::starting;
    std::optional<std::string> base_url;
    std::optional<std::string> token;
    std::optional<std::string> error;
};

const char* status_name(ConnectionStatus status);

EngineConnection ready_connection(unsigned port, const std::string& token);
EngineConnection failed_connection(const std::string& message);

// Anything that can answer engine_connection: a copy of the current record, without waiting.
class ConnectionSource {
  public:
    virtual ~ConnectionSource() = default;
    virtual EngineConnection connection() const = 0;
};

// Compact JSON with exactly the keys status, base_url, token, error in that order.
std::string connection_json(const EngineConnection& connection);

// The texts the user sees; shown as they stand.
namespace failure_text {
inline constexpr const char* kInstallation =
    "Yerel motor başlatılamadı. Kurulum dosyalarını ve veri dizini erişimini kontrol edin.";
inline constexpr const char* kReadError = "Motor süreciyle iletişim kesildi.";
inline constexpr const char* kEngineStopped =
    "Motor durdu. Kaydedilmiş projeler korunur; uygulamayı yeniden açın.";
inline constexpr const char* kStartTimeout =
    "Motor 45 saniye içinde başlatılamadı. Uygulamayı yeniden açın.";
} // namespace failure_text

} // namespace talvek
