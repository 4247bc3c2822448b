// Arbitrary bytes through the CSV reader and the supplier matrix mapping: no crash, no hang,
// and every record the reader keeps has its line number in order.
#include "ingest/csv_reader.hpp"
#include "ingest/csv_requirements.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto table = talvek::ingest::read_csv(text);
    if (table) {
        if (table->records.size() != table->lines.size())
            std::abort();
        for (std::size_t i = 1; i < table->lines.size(); ++i)
            if (table->lines[i] <= table->lines[i - 1])
                std::abort();
    }
    const auto items = talvek::ingest::map_csv(text, 64);
    if (items.ok() && !table.ok())
        std::abort(); // mapping reads through the same reader
    if (items && items->size() > 64)
        std::abort();
    return 0;
}
