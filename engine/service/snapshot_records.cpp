/*
 * Reads a stored snapshot's text and turns it into three forms: a full GsnGraph through the
 * SnapshotCache, an analysis GraphIndex through the RunGraphCache, and an nlohmann::json document.
 * The graph and index paths go through the caches' obtain, so concurrent callers share one load.
 * The index path prefers the stored outline and falls back to parsing the record with the analysis
 * reader. Each path returns null instead of failing when the text is absent or unparsable, or when
 * it lacks a graph member.
 */
#include "service/snapshot_records.hpp"

#include "common/json_body.hpp"
#include "graph/graph_reader.hpp"
#include "service/snapshot_outline.hpp"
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

std::shared_ptr<const graph::GsnGraph> read_stored_graph(store::Database& db,
                                                         const std::string& project_id,
                                                         const std::string& snapshot_id,
                                                         GraphReader read) {
    std::optional<simdjson::padded_string> text = stored_text(db, project_id, snapshot_id);
    if (!text)
        return nullptr;
    auto parsed = parse_json_body(*text, graph::kAnyDepth);
    // The text is dropped once it is parsed and before the records are built, so it is not held in
    // memory alongside them.
    text.reset();
    if (!parsed || !parsed->root.is_object())
        return nullptr;
    simdjson::dom::element graph;
    // Only the "graph" member is read, and any other top-level members of the record are ignored
    // here.
    if (parsed->root["graph"].get(graph) != simdjson::SUCCESS)
        return nullptr;
    // The caller picks the reader: snapshot_graph passes the full one, load_run_graph the analysis
    // one.
    return std::make_shared<const graph::GsnGraph>(read(graph));
}

// Lean records with their index, for snapshots stored before outlines.
struct IndexedRecords {
    // records is declared before index, so it is initialised first and index is built over it;
    // reordering the two members would index through a null pointer.
    explicit IndexedRecords(std::shared_ptr<const graph::GsnGraph> read)
        : records(std::move(read)), index(analysis::index_graph(*records)) {}
    std::shared_ptr<const graph::GsnGraph> records;
    analysis::GraphIndex index; // views into records
};

RunGraphCache::Record load_run_graph(store::Database& db, const std::string& project_id,
                                     const std::string& snapshot_id) {
    // The aliasing constructor shares ownership of the whole outline while pointing at its index
    // member, so the index stays alive as long as any run holds the pointer.
    if (auto outline = stored_outline(db, project_id, snapshot_id))
        return RunGraphCache::Record(outline, &outline->index);
    auto records = read_stored_graph(db, project_id, snapshot_id, &graph::read_graph_for_analysis);
    if (!records)
        return nullptr;
    auto indexed = std::make_shared<const IndexedRecords>(std::move(records));
    // The same aliasing keeps the records that the index views into alive for as long as the index
    // pointer is held.
    return RunGraphCache::Record(indexed, &indexed->index);
}

} // namespace

std::shared_ptr<const graph::GsnGraph> snapshot_graph(store::Database& db, SnapshotCache& cache,
                                                      const std::string& project_id,
                                                      const std::string& snapshot_id) {
    // The loader captures by reference, which holds because obtain calls it synchronously, before
    // these arguments go out of scope.
    return cache.obtain(project_id, snapshot_id, [&] {
        return read_stored_graph(db, project_id, snapshot_id, &graph::read_graph);
    });
}

std::shared_ptr<const analysis::GraphIndex>
snapshot_index_for_runs(store::Database& db, RunGraphCache& cache, const std::string& project_id,
                        const std::string& snapshot_id) {
    return cache.obtain(project_id, snapshot_id,
                        [&] { return load_run_graph(db, project_id, snapshot_id); });
}

std::shared_ptr<const nlohmann::json> snapshot_record(store::Database& db,
                                                      const std::string& project_id,
                                                      const std::string& snapshot_id) {
    const std::optional<simdjson::padded_string> text = stored_text(db, project_id, snapshot_id);
    if (!text)
        return nullptr;
    const char* begin = text->data();
    // Passing false for allow_exceptions makes a malformed record come back as a discarded value
    // instead of throwing.
    auto parsed = nlohmann::json::parse(begin, begin + text->size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.contains("graph"))
        return nullptr;
    return std::make_shared<const nlohmann::json>(std::move(parsed));
}

} // namespace talvek::service
