#include "service/snapshot_records.hpp"

#include "common/json_body.hpp"
#include "graph/graph_reader.hpp"
#include "store/snapshot_text.hpp"

namespace talvek::service {
namespace {

std::optional<simdjson::padded_string>
stored_text(store::Database& db, const std::string& project_id, const std::string& snapshot_id) {
    auto text = db.read<std::optional<simdjson::padded_string>>([&](store::Connection& c) {
        return store::snapshot_record_text(c, project_id, snapshot_id);
    });
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

using GraphReader = graph::GsnGraph (*)(simdjson::dom::element);

SnapshotCache::Record load_graph(store::Database& db, SnapshotCache& cache,
                                 const std::string& project_id, const std::string& snapshot_id,
                                 GraphReader read) {
    return cache.obtain(project_id, snapshot_id, [&]() -> SnapshotCache::Record {
        std::optional<simdjson::padded_string> text = stored_text(db, project_id, snapshot_id);
        if (!text)
            return nullptr;
        auto parsed = parse_json_body(*text, graph::kAnyDepth);
        text.reset();
        if (!parsed || !parsed->root.is_object())
            return nullptr;
        simdjson::dom::element graph;
        if (parsed->root["graph"].get(graph) != simdjson::SUCCESS)
            return nullptr;
        return std::make_shared<const graph::GsnGraph>(read(graph));
    });
}

} // namespace

std::shared_ptr<const graph::GsnGraph> snapshot_graph(store::Database& db, SnapshotCache& cache,
                                                      const std::string& project_id,
                                                      const std::string& snapshot_id) {
    return load_graph(db, cache, project_id, snapshot_id, &graph::read_graph);
}

std::shared_ptr<const graph::GsnGraph> snapshot_graph_for_runs(store::Database& db,
                                                               SnapshotCache& cache,
                                                               const std::string& project_id,
                                                               const std::string& snapshot_id) {
    return load_graph(db, cache, project_id, snapshot_id, &graph::read_graph_for_analysis);
}

std::shared_ptr<const nlohmann::json> snapshot_record(store::Database& db,
                                                      const std::string& project_id,
                                                      const std::string& snapshot_id) {
    const std::optional<simdjson::padded_string> text = stored_text(db, project_id, snapshot_id);
    if (!text)
        return nullptr;
    const char* begin = text->data();
    auto parsed = nlohmann::json::parse(begin, begin + text->size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.contains("graph"))
        return nullptr;
    return std::make_shared<const nlohmann::json>(std::move(parsed));
}

} // namespace talvek::service
