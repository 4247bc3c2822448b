// Exports wrap XHTML values in indentation and no-break spaces; reviewers want the words.
#include "ingest/plain_text.hpp"

namespace talvek::ingest {

std::string fold_whitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending_space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool nbsp =
            c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || nbsp) {
            // A blank becomes pending only after some text has been written, so leading blanks
            // vanish. A pending blank is written only before the next character, so trailing
            // blanks vanish too: " a<NBSP> b " gives "a b".
            pending_space = !out.empty();
            i += nbsp ? 1 : 0;
            continue;
        }
        if (pending_space)
            out.push_back(' ');
        pending_space = false;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

} // namespace talvek::ingest

namespace talvek::ingest {

std::string utf8_prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    // text[end] is the first byte left out. While it is a UTF-8 continuation byte the cut would
    // split a sequence, so end moves back to the lead byte: "aé" (61 C3 A9) with limit 2 gives
    // "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

} // namespace talvek::ingest
