// Mapping items and import results as the studio reads them.
#pragma once

#include "ingest/mapping_item.hpp"

#include <nlohmann/json.hpp>
#include <vector>

namespace talvek::ingest {

nlohmann::json item_json(const MappingItem& item);

// {"items": [...], "total": n, "items_truncated": bool}: the answer of sample and parse.
nlohmann::json items_answer(const std::vector<MappingItem>& items, std::uint64_t total);

// The draft GSN graph of the items, nodes and edges as the studio's commit builds them.
nlohmann::json draft_graph(const std::vector<MappingItem>& items, const std::string& graph_id);

} // namespace talvek::ingest
