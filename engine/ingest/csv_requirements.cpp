/*
 * Maps a supplier's CSV matrix to mapping items. The text goes through read_csv, and the header
 * cells are matched against a fixed alias table to find each known column. Each later record
 * becomes a RawRequirement that map_requirement classifies. A row whose parent cell names another
 * id also gets a connection, whose kind comes from connection_kind and the row's link type.
 */
#include "ingest/csv_requirements.hpp"

#include "ingest/csv_reader.hpp"
#include "ingest/mapping_rules.hpp"
#include "ingest/plain_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>

namespace talvek::ingest {
namespace {

// Indexes both the alias table and the found positions; column_count is their size, not a column.
enum Column { id, title, description, type, parent, link, asil, column_count };

// Lower-cases the whitespace-folded header and turns underscores and hyphens into spaces, so
// "Req_ID" and "Parent-Key" become "req id" and "parent key".
std::string normalized(const std::string& header) {
    std::string out;
    for (char c : fold_whitespace(header)) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(c == '_' || c == '-' ? ' ' : static_cast<char>(std::tolower(u)));
    }
    return out;
}

const std::array<std::initializer_list<const char*>, column_count>& aliases() {
    static const std::array<std::initializer_list<const char*>, column_count> table = {{
        {"req id", "id", "requirement id", "req", "key", "identifier", "item id", "uid"},
        {"title", "name", "summary", "heading", "short text"},
        {"description", "text", "statement", "requirement", "requirement text", "body", "details"},
        {"type", "artifact type", "item type", "kind", "category", "work item type"},
        {"parent id", "parent", "parent key", "parent req", "traces to", "parent requirement"},
        {"relationship", "link type", "relation", "link", "relation type", "trace type"},
        {"asil", "asil level", "integrity", "safety level", "verdict", "sil"},
    }};
    return table;
}

// Aliases are tried in table order, and the first header cell equal to one wins, so alias order
// outranks column order: with the header "Text,Description" the description column is index 1.
std::array<std::optional<std::size_t>, column_count>
find_columns(const std::vector<std::string>& header) {
    std::array<std::optional<std::size_t>, column_count> at{};
    for (int column = 0; column < column_count; ++column)
        for (const char* alias : aliases()[static_cast<std::size_t>(column)])
            for (std::size_t i = 0; i < header.size() && !at[column]; ++i)
                if (normalized(header[i]) == alias)
                    at[column] = i;
    return at;
}

// A column that was not found, or a record shorter than the header, gives an empty field.
std::string field(const std::vector<std::string>& record, const std::optional<std::size_t>& at) {
    if (!at || *at >= record.size())
        return {};
    std::string value = fold_whitespace(record[*at]);
    return value;
}

} // namespace

Result<std::vector<MappingItem>> map_csv(std::string_view text, std::size_t max_items) {
    auto table = read_csv(text);
    if (!table)
        return table.error();
    if (table->records.empty())
        return Result<std::vector<MappingItem>>::fail(ErrorCode::invalid_input,
                                                      "the CSV text is empty");
    const auto at = find_columns(table->records[0]);
    // The message quotes the text's first line, folded and cut to 200 by utf8_prefix; with no
    // newline the whole text is quoted.
    if (!at[id])
        return Result<std::vector<MappingItem>>::fail(
            ErrorCode::invalid_input,
            "the CSV header has no id column (req_id, ID or Key); found: " +
                utf8_prefix(fold_whitespace(text.substr(0, text.find('\n'))), 200));
    std::vector<MappingItem> items;
    // Row numbers count records with the header as row 1, so blank lines skipped by the reader do
    // not advance them. Rows stop once max_items have been kept.
    for (std::size_t r = 1; r < table->records.size() && items.size() < max_items; ++r) {
        const auto& record = table->records[r];
        RawRequirement raw;
        raw.raw_id = field(record, at[id]);
        if (raw.raw_id.empty())
            raw.raw_id = "row_" + std::to_string(r + 1);
        raw.tool = kCsvTool;
        raw.title = field(record, at[title]);
        raw.statement = field(record, at[description]);
        raw.type_name = field(record, at[type]);
        // Without a title, the first 80 of the statement (via utf8_prefix) are used, or the id
        // when there is no statement either.
        if (raw.title.empty())
            raw.title = raw.statement.empty() ? raw.raw_id : utf8_prefix(raw.statement, 80);
        // An empty ASIL cell leaves raw.asil as it was.
        if (std::string level = field(record, at[asil]); !level.empty())
            raw.asil = std::move(level);
        raw.locator = "row_" + std::to_string(r + 1);
        raw.parent_id = field(record, at[parent]);
        raw.link_type = field(record, at[link]);
        MappingItem item = map_requirement(std::move(raw));
        // A row that names itself as parent gets no connection.
        if (!item.raw.parent_id.empty() && item.raw.parent_id != item.raw.raw_id)
            item.connection =
                Connection{item.raw.parent_id, connection_kind(item.kind, item.raw.link_type)};
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace talvek::ingest
