/*
 * Turns JSON text into its canonical text in one forward pass, refusing on anything it does not
 * take. Callers drive it through callbacks that read each member or item. An object's members are
 * appended as they are read, with their names and byte ranges kept in members_. When the object
 * closes they are put into name order, through a copy for small objects or by rotation in place
 * for large ones. Names that must outlive the next text are copied into a deque so their views
 * stay valid.
 */
#include "graph/canonical_scanner.hpp"

#include "common/canonical_json.hpp"
#include "core/hex.hpp"

#include <algorithm>
#include <cstring>

namespace talvek::graph {
namespace {

// Objects up to this size are reordered through a copy; larger ones (a graph's lists) in place,
// so that a whole graph is never held twice.
constexpr std::size_t kCopiedReorder = 1 << 20;

// Four hex digits at p, or -1.
long hex4(const char* p, const char* end) {
    if (end - p < 4)
        return -1;
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hex_digit_value(p[i]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// Writes a code point as 1 to 4 UTF-8 bytes chosen by its range, with the lead byte carrying the
// length in its top bits. Example: 0xE9 becomes 0xC3 0xA9.
void append_utf8(unsigned long cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The byte an escape letter stands for, or 0 for a letter JSON does not allow, which the caller
// takes as a refusal.
char simple_escape(char c) {
    switch (c) {
    case '"':
    case '\\':
    case '/':
        return c;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    }
    return 0;
}

bool by_key(const CanonicalScanner::Member& a, const CanonicalScanner::Member& b) {
    return a.key < b.key;
}

} // namespace

CanonicalScanner::CanonicalScanner(std::string_view text, std::string& out, std::size_t max_depth)
    : p_(text.data()), end_(text.data() + text.size()), text_(text), out_(out),
      max_depth_(max_depth) {}

char CanonicalScanner::next() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
        ++p_;
    return p_ < end_ ? *p_ : 0;
}

bool CanonicalScanner::at_end() {
    next();
    return p_ == end_;
}

bool CanonicalScanner::open(char bracket) {
    if (next() != bracket || ++depth_ > max_depth_)
        return false;
    ++p_;
    return true;
}

// Without a backslash, the view points into the body and the quoted bytes, quotes included, are
// copied straight to the output. At the first backslash, decoding restarts from raw into decoded_
// and the output gets the decoded bytes' canonical text instead; the view then lasts only until
// decoded_ is reused. A raw byte below 0x20, or no closing quote, refuses.
bool CanonicalScanner::text(std::string_view& decoded) {
    if (next() != '"')
        return false;
    const char* raw = ++p_;
    for (const char* p = raw; p < end_; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            decoded = std::string_view(raw, static_cast<std::size_t>(p - raw));
            out_.append(raw - 1, static_cast<std::size_t>(p - raw) + 2);
            p_ = p + 1;
            return true;
        }
        if (c == '\\') {
            if (!decode_escapes(raw, p))
                return false;
            decoded = decoded_;
            append_canonical_text(decoded_, out_);
            p_ = p + 1;
            return true;
        }
        if (c < 0x20)
            return false;
    }
    return false;
}

// From the first backslash to the closing quote, which `p` is left on.
bool CanonicalScanner::decode_escapes(const char* raw, const char*& p) {
    decoded_.assign(raw, p);
    while (p < end_) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
            return true;
        if (c < 0x20)
            return false;
        if (c != '\\') {
            decoded_ += *p++;
            continue;
        }
        if (++p == end_)
            return false;
        if (*p == 'u') {
            if (!decode_unicode(p))
                return false;
            continue;
        }
        const char unescaped = simple_escape(*p++);
        if (!unescaped)
            return false;
        decoded_ += unescaped;
    }
    return false;
}

// `p` on the 'u' of "\uXXXX"; a surrogate must come in a proper pair.
bool CanonicalScanner::decode_unicode(const char*& p) {
    const long high = hex4(p + 1, end_);
    if (high < 0 || (high >= 0xDC00 && high <= 0xDFFF))
        return false;
    p += 5;
    if (high < 0xD800 || high > 0xDBFF) {
        append_utf8(static_cast<unsigned long>(high), decoded_);
        return true;
    }
    if (end_ - p < 6 || p[0] != '\\' || p[1] != 'u')
        return false;
    const long low = hex4(p + 2, end_);
    if (low < 0xDC00 || low > 0xDFFF)
        return false;
    p += 6;
    append_utf8(0x10000 + ((static_cast<unsigned long>(high) - 0xD800) << 10) +
                    (static_cast<unsigned long>(low) - 0xDC00),
                decoded_);
    return true;
}

bool CanonicalScanner::integer(std::int64_t& value) {
    next();
    const char* start = p_;
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative)
        ++p_;
    const char* digits = p_;
    value = 0;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
        value = value * 10 + (*p_++ - '0');
    const auto count = p_ - digits;
    // "-0", leading zeros, fractions and exponents are left to the full parser.
    if (count == 0 || count > 18 || (*digits == '0' && (count > 1 || negative)))
        return false;
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E'))
        return false;
    if (negative)
        value = -value;
    // Written exactly as given, sign included: "-42" stays "-42".
    out_.append(start, p_);
    return true;
}

// Called once next() has placed p_, so no white space is skipped here.
bool CanonicalScanner::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0)
        return false;
    p_ += word.size();
    out_.append(word);
    return true;
}

// Anything else is tried as an integer, which refuses when no digit follows.
bool CanonicalScanner::any() {
    std::string_view ignored_text;
    std::int64_t ignored_number = 0;
    switch (next()) {
    case '{':
        return object([this](std::string_view) { return any(); });
    case '[':
        return array([this] { return any(); });
    case '"':
        return text(ignored_text);
    case 't':
        return literal("true");
    case 'f':
        return literal("false");
    case 'n':
        return literal("null");
    default:
        return integer(ignored_number);
    }
}

// The name is kept because reading the value may reuse decoded_ and end the name's view.
bool CanonicalScanner::key(std::string_view& name) {
    if (!text(name) || next() != ':')
        return false;
    ++p_;
    out_ += ':';
    name = keep(name);
    return true;
}

// A view still inside the body is returned as is; a decoded one is copied into kept_, whose deque
// storage leaves earlier strings in place as more are added.
std::string_view CanonicalScanner::keep(std::string_view decoded) {
    if (decoded.data() >= text_.data() && decoded.data() + decoded.size() <= end_)
        return decoded;
    return kept_.emplace_back(decoded);
}

// Recorded like a read member, trailing ',' included, so close_object sorts it into place with the
// rest.
void CanonicalScanner::add_text_member(std::string_view key, std::string_view value) {
    members_.push_back({key, out_.size(), 0});
    append_canonical_text(key, out_);
    out_ += ':';
    append_canonical_text(value, out_);
    out_ += ',';
    members_.back().end = out_.size();
}

// Strictly increasing names need no work. Otherwise a stably sorted copy is checked for equal
// neighbours, which is how a repeated name is caught. placed, when given, gets the final places
// before this object's entries leave members_.
bool CanonicalScanner::close_object(std::size_t base, std::vector<Member>* placed) {
    const auto first = members_.begin() + static_cast<long>(base);
    const bool sorted = std::adjacent_find(first, members_.end(), [](const auto& a, const auto& b) {
                            return !(a.key < b.key);
                        }) == members_.end();
    if (!sorted) {
        std::vector<Member> order(first, members_.end());
        std::stable_sort(order.begin(), order.end(), by_key);
        const auto same = [](const Member& a, const Member& b) { return a.key == b.key; };
        if (std::adjacent_find(order.begin(), order.end(), same) != order.end())
            return false;
        reorder(base, order);
    }
    out_.back() = '}'; // in place of the last member's ','
    if (placed)
        placed->assign(members_.begin() + static_cast<long>(base), members_.end());
    members_.resize(base);
    return true;
}

// Moves the members' texts into `order`, which holds their present places.
void CanonicalScanner::reorder(std::size_t base, std::vector<Member>& order) {
    // The members' texts lie back to back from the first one's begin to the end of the output.
    // Example: b at [1,8) and a at [8,14) come back as a at [1,7) and b at [7,14).
    const std::size_t from = members_[base].begin;
    if (out_.size() - from <= kCopiedReorder) {
        scratch_.assign(out_, from);
        std::size_t at = from;
        for (Member& m : order) {
            const std::size_t size = m.end - m.begin;
            std::memcpy(out_.data() + at, scratch_.data() + (m.begin - from), size);
            m.begin = at;
            m.end = at += size;
        }
    } else {
        rotate_into_order(base, order);
    }
    std::copy(order.begin(), order.end(), members_.begin() + static_cast<long>(base));
}

// Brings each member, in name order, to the front of the rest by rotating the text in place.
void CanonicalScanner::rotate_into_order(std::size_t base, std::vector<Member>& order) {
    // Invariant: present[i..] are in text order and lie back to back from at. Each round rotates
    // the least name's text to at, shifts the members it jumped over by its size and moves its
    // entry to index i, which keeps the invariant with one member fewer.
    std::vector<Member> present(members_.begin() + static_cast<long>(base), members_.end());
    std::size_t at = members_[base].begin;
    for (std::size_t i = 0; i < present.size(); ++i) {
        const auto j = static_cast<std::size_t>(
            std::min_element(present.begin() + static_cast<long>(i), present.end(), by_key) -
            present.begin());
        const Member chosen = present[j];
        const std::size_t size = chosen.end - chosen.begin;
        std::rotate(out_.begin() + static_cast<long>(at),
                    out_.begin() + static_cast<long>(chosen.begin),
                    out_.begin() + static_cast<long>(chosen.end));
        for (std::size_t k = i; k < j; ++k) {
            present[k].begin += size;
            present[k].end += size;
        }
        std::rotate(present.begin() + static_cast<long>(i), present.begin() + static_cast<long>(j),
                    present.begin() + static_cast<long>(j) + 1);
        present[i].begin = at;
        present[i].end = at += size;
    }
    order = std::move(present);
}

} // namespace talvek::graph
