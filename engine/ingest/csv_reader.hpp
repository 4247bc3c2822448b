// RFC 4180 records with the delimiter (comma, semicolon or tab) read from the header line.
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace talvek::ingest {

struct CsvTable {
    char delimiter = ',';
    std::vector<std::vector<std::string>> records; // the header first
    std::vector<std::size_t> lines;                // line each record starts on, from 1
};

// A leading UTF-8 byte order mark is dropped; quoted fields may hold delimiters, doubled
// quotes and line breaks; blank lines are skipped. Fails with invalid_input on a quoted field
// that never ends, naming the line it starts on.
Result<CsvTable> read_csv(std::string_view text);

// The delimiter that occurs most often outside quotes in the first record (comma on a tie).
char detect_delimiter(std::string_view text);

} // namespace talvek::ingest
