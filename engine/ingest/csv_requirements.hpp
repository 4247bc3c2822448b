// A supplier's CSV safety matrix read into mapping items.
#pragma once

#include "core/result.hpp"
#include "ingest/mapping_item.hpp"

#include <string_view>
#include <vector>

namespace talvek::ingest {

inline constexpr const char* kCsvTool = "Supplier CSV";

// Columns are found by the template's header ("req_id,title,description,type,parent_id,
// relationship,asil") or common aliases ("ID", "Title", "Text", "Parent", "Link type",
// "ASIL", ...), without regard to case. The locator is "row_" + the record's number with the
// header as row 1. Fails with invalid_input when the text cannot be read as CSV or has no id
// column. At most `max_items` rows are kept.
Result<std::vector<MappingItem>> map_csv(std::string_view text, std::size_t max_items);

} // namespace talvek::ingest
