#include "start_failure.hpp"

#include "store_errors.hpp"

#include <nlohmann/json.hpp>

namespace talvek::process {

std::string_view start_failure_reason(const Error& error) {
    if (error.code == "start_line")
        return kReasonStartLine;
    if (error.code == "data_dir")
        return kReasonDataDir;
    if (error.code == store::kStoreDamaged)
        return kReasonStoreDamaged;
    if (error.code == store::kStoreNewer)
        return kReasonStoreNewer;
    return kReasonStoreUnusable;
}

std::string start_failure_line(std::string_view reason, const std::string& path) {
    nlohmann::ordered_json line{{"event", "failed"}, {"reason", reason}};
    if (!path.empty())
        line["path"] = path;
    // A path that is not UTF-8 is still named, with its odd bytes replaced.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace talvek::process
