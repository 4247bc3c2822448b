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
    // Only for an engine that refused its data store: the engine's reason code and the store's
    // file, so the page can say it in the user's language. Absent from the wire form otherwise.
    std::optional<std::string> reason;
    std::optional<std::string> path;
};

const char* status_name(ConnectionStatus status);

EngineConnection ready_connection(unsigned port, const std::string& token);
EngineConnection failed_connection(const std::string& message);

// The failed record for an engine that gave up with `reason`: a refused data store is named
// with its file; a data folder it cannot use gets the installation message; any other reason
// (or none) is the engine-stopped message.
EngineConnection engine_gave_up(const std::string& reason, const std::optional<std::string>& path);

// Anything that can answer engine_connection: a copy of the current record, without waiting.
class ConnectionSource {
  public:
    virtual ~ConnectionSource() = default;
    virtual EngineConnection connection() const = 0;
};

// Compact JSON with the keys status, base_url, token, error in that order, then reason and path
// when the record has a reason.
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
// These two name the store's file between their lead and their advice.
inline constexpr const char* kStoreDamagedLead = "Veri deposu bozuk: ";
inline constexpr const char* kStoreDamagedAdvice =
    ". Motor bu dosyaya yazmadı; dosyayı yedekten geri yükleyin ve uygulamayı yeniden açın.";
inline constexpr const char* kStoreNewerLead =
    "Veri deposu Talvek V Studio'nun daha yeni bir sürümüyle yazılmış: ";
inline constexpr const char* kStoreNewerAdvice =
    ". Açmak için yeni sürümü kurun; dosya değiştirilmedi.";
} // namespace failure_text

} // namespace talvek
