// Text for SVG documents: any byte string made into well-formed, escaped XML character data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvek::analysis {

// Decodes UTF-8, replacing broken sequences and characters XML forbids (controls, surrogates,
// U+FFFE/U+FFFF) by U+FFFD; tabs and line breaks become spaces.
std::u32string xml_characters(std::string_view text);

// UTF-8 with &, <, >, " and ' escaped.
std::string xml_escape(std::u32string_view text);
std::string xml_escape(std::string_view text);

// Greedy word wrap to lines of at most `width` characters; a longer word is cut. At most
// `max_lines` lines; when text is left over the last line ends with an ellipsis.
std::vector<std::u32string> wrap_words(std::u32string_view text, size_t width, size_t max_lines);

} // namespace talvek::analysis
