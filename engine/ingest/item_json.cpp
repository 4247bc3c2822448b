/*
 * Turns mapping items into the JSON the studio reads. item_json gives one item's review record,
 * items_answer wraps a list of those records with the export's full count, and draft_graph lays
 * the same items out as graph nodes and edges. from_csv and source mark where an item came from,
 * so a review record and its graph node name the same origin system. Nothing here keeps state
 * between calls.
 */
#include "ingest/item_json.hpp"

namespace talvek::ingest {
namespace {

// True when the exporting tool's name contains csv in any letter case, e.g. "Supplier CSV 2".
// Every other tool counts as ReqIF.
bool from_csv(const MappingItem& item) {
    std::string tool = item.raw.tool;
    for (char& c : tool)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tool.find("csv") != std::string::npos;
}

nlohmann::json source(const MappingItem& item, const char* document, std::string locator) {
    nlohmann::json ref = {{"system", from_csv(item) ? "csv_supplier_fallback" : "reqif"},
                          {"document_id", document},
                          {"locator", std::move(locator)}};
    return ref;
}

} // namespace

// The record id and the proposal's node_id are both the raw id, so two items with the same raw id
// give records with equal ids. A missing ASIL and a missing connection are written as JSON null,
// not left out, and every record starts as pending.
nlohmann::json item_json(const MappingItem& item) {
    const RawRequirement& raw = item.raw;
    nlohmann::json connection = nullptr;
    if (item.connection)
        connection = {{"target_id", item.connection->target_id}, {"kind", item.connection->kind}};
    return {{"id", raw.raw_id},
            {"raw_spec",
             {{"raw_id", raw.raw_id},
              {"tool", raw.tool},
              {"type_name", raw.type_name},
              {"title", raw.title},
              {"statement", raw.statement},
              {"asil", raw.asil ? nlohmann::json(*raw.asil) : nlohmann::json(nullptr)},
              {"locator", raw.locator}}},
            {"confidence", {{"score", item.score}, {"reason", item.reason}, {"rule", item.rule}}},
            {"proposal",
             {{"kind", item.kind},
              {"node_id", raw.raw_id},
              {"title", raw.title},
              {"description", raw.statement},
              {"target_connection", std::move(connection)}}},
            {"status", "pending"}};
}

// items_truncated compares the caller's total with the items actually listed; a total of 7200 with
// 5000 items gives true.
nlohmann::json items_answer(const std::vector<MappingItem>& items, std::uint64_t total) {
    nlohmann::json list = nlohmann::json::array();
    for (const MappingItem& item : items)
        list.push_back(item_json(item));
    return {
        {"items", std::move(list)}, {"total", total}, {"items_truncated", total > items.size()}};
}

nlohmann::json draft_graph(const std::vector<MappingItem>& items, const std::string& graph_id) {
    nlohmann::json nodes = nlohmann::json::array();
    nlohmann::json edges = nlohmann::json::array();
    for (const MappingItem& item : items) {
        const bool csv = from_csv(item);
        nlohmann::json ref =
            source(item, csv ? "supplier_matrix" : "reqif_aeb_baseline", item.raw.locator);
        ref["external_id"] = item.raw.raw_id;
        nodes.push_back({{"id", item.raw.raw_id},
                         {"revision", 1},
                         {"kind", item.kind},
                         {"statement", item.raw.statement},
                         {"title", item.raw.title},
                         {"description", item.raw.statement},
                         {"sources", nlohmann::json::array({std::move(ref)})}});
        if (!item.connection)
            continue;
        const std::string& parent = item.connection->target_id;
        // The edge runs from the parent (source) to this item (target), and its id joins both ids:
        // parent SG1 and item FSR4 give edge_SG1_FSR4.
        edges.push_back({{"id", "edge_" + parent + "_" + item.raw.raw_id},
                         {"source", {{"node_id", parent}, {"revision", 1}}},
                         {"target", {{"node_id", item.raw.raw_id}, {"revision", 1}}},
                         {"kind", item.connection->kind},
                         {"sources", nlohmann::json::array({source(item, "ingested_mapping",
                                                                   "rel_" + item.raw.raw_id)})}});
    }
    return {{"schema_version", "0.5"},
            {"graph_id", graph_id},
            {"revision", 1},
            {"nodes", std::move(nodes)},
            {"edges", std::move(edges)}};
}

} // namespace talvek::ingest
