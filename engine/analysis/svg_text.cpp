/*
 * Turns arbitrary bytes into character data that can sit inside SVG markup. decode_one reads UTF-8
 * one code point at a time, and xml_characters maps each result either to a space or to U+FFFD
 * where needed. xml_escape re-encodes the code points as UTF-8, replacing the five markup
 * characters with entities. The byte overload of xml_escape chains these steps: decode, filter,
 * escape, encode. wrap_words works on already-decoded text, so its widths count code points, not
 * bytes.
 */
#include "analysis/svg_text.hpp"

namespace talvek::analysis {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Below 0x20 only tab, newline and carriage return pass. Surrogates, U+FFFE, U+FFFF and anything
// above U+10FFFF fail. Everything else passes, including the controls from 0x7F to 0x9F.
bool allowed_in_xml(char32_t c) {
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// Length of the UTF-8 sequence a lead byte opens, 0 for a byte that cannot open one.
size_t sequence_length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only open over-long two-byte forms. 0x80–0xBF
    // are continuation bytes, and leads from 0xF5 up would exceed U+10FFFF, so all of these return
    // 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The only caller passes a value accepted by allowed_in_xml or U+FFFD, so c never exceeds
// U+10FFFF; for example U+00E9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One code point from text[at], or U+FFFD for a broken sequence; advances `at`.
char32_t decode_one(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = sequence_length(lead);
    // Requires at < text.size(). A bad lead byte, or a sequence cut off by the end of the text,
    // consumes a single byte, so decoding resumes at the very next byte.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return replacement;
    }
    if (length == 1)
        return text[at++];
    // Keeps only the lead's payload bits: the mask is 0x1F for length 2, 0x0F for length 3 and
    // 0x07 for length 4.
    char32_t c = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        // On a bad continuation byte only the lead is consumed, so that byte is read again as a
        // new lead on the next call.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return replacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Minimum code point per length; a smaller value had a shorter encoding, e.g. 0xE0 0x80 0x80
    // decodes to 0 and is refused. Surrogates and values above U+10FFFF still get through here and
    // are caught by allowed_in_xml.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length]) { // over-long form
        ++at;
        return replacement;
    }
    at += length;
    return c;
}

} // namespace

std::u32string xml_characters(std::string_view text) {
    std::u32string out;
    // One code point per byte is an upper bound, since every decoded code point consumes at least
    // one byte.
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = decode_one(text, at);
        // Tab, newline and carriage return become spaces before the allowed check, so the only
        // separator wrap_words ever sees is a space.
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
        out += allowed_in_xml(c) ? c : replacement;
    }
    return out;
}

std::string xml_escape(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // The check is repeated because this overload can be called directly with text that
            // never went through xml_characters.
            append_utf8(out, allowed_in_xml(c) ? c : replacement);
        }
    }
    return out;
}

std::string xml_escape(std::string_view text) {
    return xml_escape(xml_characters(text));
}

std::vector<std::u32string> wrap_words(std::u32string_view text, size_t width, size_t max_lines) {
    std::vector<std::u32string> lines;
    // Returning early on zero width also keeps the width - 1 resize below from underflowing.
    if (width == 0 || max_lines == 0)
        return lines;
    std::u32string line;
    size_t at = 0;
    bool truncated = false;
    while (at < text.size()) {
        // Leading spaces and runs of spaces are skipped, so words are joined by exactly one space
        // in the output.
        while (at < text.size() && text[at] == ' ')
            ++at;
        size_t end = text.find(U' ', at);
        if (end == std::u32string_view::npos)
            end = text.size();
        std::u32string_view word = text.substr(at, end - at);
        if (word.empty())
            break;
        // With width 10, a line "alpha" plus the word "beta" needs 5 + 1 + 4 = 10 and fits, while
        // a further "gamma" would need 16 and closes the line.
        const size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
        if (needed <= width) {
            if (!line.empty())
                line += U' ';
            line += word;
            at = end;
            continue;
        }
        // Here `at` stays on the word, so it is tried again at the start of the next line.
        if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
        } else { // a word longer than a line is cut
            // Only the first width code points are emitted; `at` moves past them and the rest of
            // the word is wrapped like a new word.
            lines.emplace_back(word.substr(0, width));
            at += width;
        }
        if (lines.size() == max_lines) {
            truncated = at < text.size();
            break;
        }
    }
    if (!line.empty() && lines.size() < max_lines)
        lines.push_back(std::move(line));
    if (truncated) {
        // lines cannot be empty here, because truncated is only set right after a push.
        std::u32string& last = lines.back();
        // A full-width last line gives up its final character for the ellipsis, so every line
        // stays within width; with width 5, "abcde" becomes "abcd…".
        if (last.size() >= width)
            last.resize(width - 1);
        last += U'…';
    }
    return lines;
}

} // namespace talvek::analysis
