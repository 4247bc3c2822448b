#include "service/snapshot_records.hpp"

#include "service/snapshot_cache.hpp"
#include "store/project_store.hpp"

namespace talvek::service {

using nlohmann::json;

std::shared_ptr<const json> snapshot_record(store::Database& db, const std::string& project_id,
                                            const std::string& snapshot_id) {
    return snapshot_cache().obtain(project_id, snapshot_id, [&]() -> std::shared_ptr<const json> {
        auto text = db.read<std::optional<std::string>>([&](store::Connection& c) {
            return store::snapshot_record(c, project_id, snapshot_id);
        });
        if (!text || !*text)
            return nullptr;
        auto parsed = std::make_shared<json>(json::parse(**text, nullptr, false));
        if (parsed->is_discarded() || !parsed->contains("graph"))
            return nullptr;
        return parsed;
    });
}

} // namespace talvek::service
