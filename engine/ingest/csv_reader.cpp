// One pass over the text, one state flag for quotes: linear in the input whatever its shape.
#include "ingest/csv_reader.hpp"

namespace talvek::ingest {
namespace {

// substr on a shorter text yields that shorter prefix, so texts under three bytes pass through
// unchanged.
std::string_view without_bom(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// An empty line leaves a single empty field; a line of bare delimiters such as ",," has several
// fields and is kept.
bool blank(const std::vector<std::string>& record) {
    return record.size() == 1 && record[0].empty();
}

} // namespace

// Quotes toggle a flag, so breaks inside a quoted field do not end the scan. Tab must beat both
// others strictly, and semicolon wins a tie with tab: "a;b\tc" gives ';', "a;b\tc\td" gives tab.
char detect_delimiter(std::string_view text) {
    text = without_bom(text);
    std::size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            comma += c == ',', semicolon += c == ';', tab += c == '\t';
    }
    if (semicolon > comma && semicolon >= tab)
        return ';';
    if (tab > comma && tab > semicolon)
        return '\t';
    return ',';
}

Result<CsvTable> read_csv(std::string_view text) {
    text = without_bom(text);
    CsvTable table;
    table.delimiter = detect_delimiter(text);
    std::vector<std::string> record(1);
    // line counts physical lines; record_line is where the current record began, and quote_line is
    // where the open quote began, for the error message.
    std::size_t line = 1, record_line = 1, quote_line = 0;
    bool quoted = false;
    auto end_record = [&] {
        if (!blank(record)) {
            table.records.push_back(std::move(record));
            table.lines.push_back(record_line);
        }
        record.assign(1, std::string());
        record_line = line;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.back().push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                line += c == '\n';
                record.back().push_back(c);
            }
        } else if (c == '"' && record.back().empty()) {
            quoted = true;
            quote_line = line;
        } else if (c == table.delimiter) {
            record.emplace_back();
        } else if (c == '\n' || c == '\r') {
            // CRLF counts as one break, and a lone CR also ends a record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++line;
            end_record();
        } else {
            record.back().push_back(c);
        }
    }
    if (quoted)
        return Result<CsvTable>::fail(ErrorCode::invalid_input,
                                      "unterminated quoted field starting on line " +
                                          std::to_string(quote_line));
    // Flushes a last record that has no trailing break; after a trailing break the pending record
    // is blank and dropped.
    end_record();
    return table;
}

} // namespace talvek::ingest
