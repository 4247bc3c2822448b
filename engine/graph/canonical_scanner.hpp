// A single forward pass over JSON text that writes each value's canonical text as it reads it,
// without a parse tree: an import of tens of megabytes then needs no more memory than its body
// and its record. It refuses (returns false) on anything it does not plainly understand, so a
// caller can fall back to the full parser, which then also names the problem.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::graph {

class CanonicalScanner {
  public:
    // One member of an object being written: its name and where its `"name":value,` sits.
    struct Member {
        std::string_view key;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // `text` must be valid UTF-8 (its bytes are copied as they are); `out` receives the texts.
    CanonicalScanner(std::string_view text, std::string& out, std::size_t max_depth);

    // Anything but white space left after the last value.
    bool at_end();

    // A text value, written canonically; the view of its decoded bytes lasts until the next
    // text is read (see `keep`).
    bool text(std::string_view& decoded);
    // An integer of at most 18 digits, written as given; larger ones and fractions refuse.
    bool integer(std::int64_t& value);
    // Any value, objects with their members sorted.
    bool any();

    // An object: `on_member(name)` reads each member's value, then `finish()` may check what
    // was read and add members. Members are then put in name order; a name given twice
    // refuses. `placed` receives the members' final places.
    template <typename OnMember, typename Finish>
    bool object(OnMember on_member, Finish finish, std::vector<Member>* placed = nullptr);
    template <typename OnMember> bool object(OnMember on_member) {
        return object(on_member, [] { return true; });
    }
    // An object of which nothing is written but what `on_member(name)` writes, in the order
    // read (an envelope around the value of interest).
    template <typename OnMember> bool envelope(OnMember on_member);
    // A list: `on_item()` reads each item.
    template <typename OnItem> bool array(OnItem on_item);

    // Adds a member with a text value to the object being read (a default for a missing one).
    void add_text_member(std::string_view key, std::string_view value);
    // Where the current member's text begins in the output.
    std::size_t member_begin() const { return members_.back().begin; }
    // A decoded text kept for as long as the scanner lives.
    std::string_view keep(std::string_view decoded);

    std::string& out() { return out_; }

  private:
    bool skip_to(char expected);
    char next(); // the next character after white space, not consumed; 0 at the end
    bool literal(std::string_view word);
    bool decode_escapes(const char* raw, const char*& p);
    bool decode_unicode(const char*& p);
    bool key(std::string_view& name);
    template <typename OnMember> bool members(OnMember on_member);
    bool open(char bracket);
    bool close_object(std::size_t base, std::vector<Member>* placed);
    void reorder(std::size_t base, std::vector<Member>& order);
    void rotate_into_order(std::size_t base, std::vector<Member>& order);

    const char* p_;
    const char* end_;
    std::string_view text_;
    std::string& out_;
    std::size_t max_depth_;
    std::size_t depth_ = 0;
    std::vector<Member> members_; // every open object's members, innermost last
    std::string decoded_;
    std::string scratch_;
    std::deque<std::string> kept_;
};

template <typename OnMember, typename Finish>
bool CanonicalScanner::object(OnMember on_member, Finish finish, std::vector<Member>* placed) {
    if (!open('{'))
        return false;
    const std::size_t base = members_.size();
    out_ += '{';
    if (next() == '}')
        ++p_;
    else if (!members(on_member))
        return false;
    --depth_;
    if (!finish())
        return false;
    if (members_.size() == base) {
        out_ += '}';
        return true;
    }
    return close_object(base, placed);
}

template <typename OnMember> bool CanonicalScanner::members(OnMember on_member) {
    while (true) {
        members_.push_back({{}, out_.size(), 0});
        std::string_view name;
        if (!key(name))
            return false;
        members_.back().key = name;
        if (!on_member(name))
            return false;
        out_ += ',';
        members_.back().end = out_.size();
        const char c = next();
        if (c != ',' && c != '}')
            return false;
        ++p_;
        if (c == '}')
            return true;
    }
}

template <typename OnMember> bool CanonicalScanner::envelope(OnMember on_member) {
    if (!open('{'))
        return false;
    char c = next();
    if (c == '}')
        ++p_;
    while (c != '}') {
        const std::size_t mark = out_.size();
        std::string_view name;
        if (!key(name))
            return false;
        out_.resize(mark);
        if (!on_member(name))
            return false;
        c = next();
        if (c != ',' && c != '}')
            return false;
        ++p_;
    }
    --depth_;
    return true;
}

template <typename OnItem> bool CanonicalScanner::array(OnItem on_item) {
    if (!open('['))
        return false;
    out_ += '[';
    if (next() == ']') {
        ++p_;
        out_ += ']';
        --depth_;
        return true;
    }
    while (true) {
        if (!on_item())
            return false;
        const char c = next();
        if (c != ',' && c != ']')
            return false;
        ++p_;
        if (c == ']')
            break;
        out_ += ',';
    }
    out_ += ']';
    --depth_;
    return true;
}

} // namespace talvek::graph
