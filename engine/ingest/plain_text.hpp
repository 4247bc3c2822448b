// Whitespace folding for text taken out of markup.
#pragma once

#include <string>
#include <string_view>

namespace talvek::ingest {

// Runs of blanks, line breaks and no-break spaces become one space; the ends are trimmed.
std::string fold_whitespace(std::string_view text);

} // namespace talvek::ingest

namespace talvek::ingest {

// At most `limit` bytes of `text`, never cutting a UTF-8 sequence in two.
std::string utf8_prefix(std::string_view text, std::size_t limit);

} // namespace talvek::ingest
