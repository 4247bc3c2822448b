/*
 * Writes canonical text straight from parsed values. Object members come out sorted by name,
 * keeping only the last of a repeated name, with no white space and integers in plain digits.
 * Writer recurses through values and shares one scratch member list across every depth.
 * append_canonical_graph walks the top object itself so it can put a default schema version in its
 * sorted place and record each node's span. When asked, it also hands nodes and edges to the
 * outline-fact readers.
 */
#include "graph/parsed_canonical.hpp"

#include "common/canonical_json.hpp"
#include "graph/parsed_outline_facts.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace talvek::graph {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

struct Member {
    std::string_view key;
    element value;
};

bool by_key(const Member& a, const Member& b) {
    return a.key < b.key;
}

// The last value of a name in an object, when it is a text.
std::optional<std::string_view> last_text(element object, std::string_view key) {
    // A later member of the same name replaces the earlier result even when it is not a text, so
    // {"id":"A","id":7} gives nothing.
    std::optional<std::string_view> found;
    for (auto m : object_of(object))
        if (m.key == key)
            found = m.value.type() == element_type::STRING ? std::optional(text_of(m.value))
                                                           : std::nullopt;
    return found;
}

// One scratch list of members serves every depth: an object's members sit at its end while
// the object is written, so a graph of any size sorts its members without allocating.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    void value(element v) {
        switch (v.type()) {
        case element_type::OBJECT:
            return object(v);
        case element_type::ARRAY:
            return array(v);
        case element_type::STRING:
            return append_canonical_text(text_of(v), out_);
        // Both integer types go to integer(); the parser reports UINT64 for positive values beyond
        // the signed range, so those digits are written unchanged.
        case element_type::INT64:
            return integer(v.get_int64().value_unsafe());
        case element_type::UINT64:
            return integer(v.get_uint64().value_unsafe());
        case element_type::DOUBLE: // rare in a graph: the library's own number format
            return append_canonical_json(nlohmann::json(v.get_double().value_unsafe()), out_);
        case element_type::BOOL:
            out_ += v.get_bool().value_unsafe() ? "true" : "false";
            return;
        case element_type::NULL_VALUE:
            out_ += "null";
            return;
        }
    }

    // Members in name order, the last of a repeated name only, placed from the returned index.
    std::size_t gather(element object) {
        const std::size_t base = members_.size();
        for (auto m : object_of(object))
            members_.push_back({m.key, m.value});
        const auto first = members_.begin() + static_cast<long>(base);
        // The sort is skipped when the members already come in order. stable_sort keeps members of
        // one name in their given order, which the next step relies on.
        if (!std::is_sorted(first, members_.end(), by_key))
            std::stable_sort(first, members_.end(), by_key);
        auto kept = first;
        // A member is kept only when the next one has a different name, so the last given of each
        // run survives. For example, names b, a, b:2 sort to a, b, b:2 and leave a, b:2.
        for (auto it = first; it != members_.end(); ++it)
            if (it + 1 == members_.end() || (it + 1)->key != it->key)
                *kept++ = *it;
        members_.erase(kept, members_.end());
        return base;
    }

    // These let append_canonical_graph walk the top object's members itself. release must get the
    // base that gather returned, after nested objects have released theirs.
    Member at(std::size_t i) const { return members_[i]; }
    std::size_t end() const { return members_.size(); }
    void release(std::size_t base) { members_.resize(base); }

    void key(std::string_view name, bool& first) {
        if (!first)
            out_ += ',';
        first = false;
        append_canonical_text(name, out_);
        out_ += ':';
    }

  private:
    void object(element v) {
        // Gather, write, then release keeps the scratch list working like a stack: nested values
        // written in the loop push and pop their members above base.
        const std::size_t base = gather(v);
        out_ += '{';
        bool first = true;
        for (std::size_t i = base; i < members_.size(); ++i) {
            const Member m = members_[i]; // a copy: writing the value grows the list
            key(m.key, first);
            value(m.value);
        }
        out_ += '}';
        release(base);
    }

    void array(element v) {
        out_ += '[';
        bool first = true;
        for (element item : array_of(v)) {
            if (!first)
                out_ += ',';
            first = false;
            value(item);
        }
        out_ += ']';
    }

    template <typename Number> void integer(Number n) {
        // 24 chars hold any 64-bit integer (at most 20 digits plus a sign). to_chars returns the
        // end of what it wrote, so only the digits are appended.
        char buffer[24];
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
    }

    std::string& out_;
    std::vector<Member> members_;
};

void append_nodes(element nodes, Writer& w, std::string& out, std::vector<NodeSpan>& spans,
                  OutlineFacts* facts) {
    if (nodes.type() != element_type::ARRAY)
        return w.value(nodes);
    spans.reserve(array_of(nodes).size());
    if (facts)
        facts->nodes.reserve(array_of(nodes).size());
    out += '[';
    bool first = true;
    for (element node : array_of(nodes)) {
        if (!first)
            out += ',';
        first = false;
        const std::size_t begin = out.size();
        w.value(node);
        if (node.type() != element_type::OBJECT)
            continue;
        // A span and node facts are added under the same condition, so facts->nodes lines up one
        // to one with spans when both start empty. A node whose last id is not a text gets
        // neither.
        if (const auto id = last_text(node, "id")) {
            spans.push_back({std::string(*id), begin, out.size()});
            if (facts)
                add_node_facts(node, *facts);
        }
    }
    out += ']';
}

} // namespace

void append_canonical_value(element value, std::string& out) {
    Writer(out).value(value);
}

std::vector<NodeSpan> append_canonical_graph(element graph, std::string& out,
                                             std::string_view default_schema_version,
                                             OutlineFacts* facts) {
    std::vector<NodeSpan> spans;
    Writer w(out);
    if (graph.type() != element_type::OBJECT) {
        w.value(graph);
        return spans;
    }
    constexpr std::string_view kSchema = "schema_version";
    bool default_pending = !default_schema_version.empty();
    const auto write_default = [&](bool& first) {
        w.key(kSchema, first);
        append_canonical_text(default_schema_version, out);
        default_pending = false;
    };
    const std::size_t base = w.gather(graph);
    out += '{';
    bool first = true;
    for (std::size_t i = base; i < w.end(); ++i) {
        const Member m = w.at(i);
        // The default goes before the first member whose name sorts at or after schema_version. A
        // given schema_version that is not an empty text, a number included, is written as it
        // came. An empty text is replaced: {"schema_version":"","nodes":[]} becomes
        // {"nodes":[],"schema_version":"0.5"} with default 0.5.
        if (default_pending && m.key >= kSchema) {
            const bool given = m.key == kSchema && !(m.value.type() == element_type::STRING &&
                                                     text_of(m.value).empty());
            if (!given)
                write_default(first);
            default_pending = false;
            if (m.key == kSchema && !given)
                continue;
        }
        w.key(m.key, first);
        if (m.key == "nodes")
            append_nodes(m.value, w, out, spans, facts);
        else
            w.value(m.value);
        // Edge facts are read from the parsed value after it is written. Only the kept member is
        // read, since gather dropped earlier repeats of edges.
        if (m.key == "edges" && facts)
            add_edge_facts(m.value, *facts);
    }
    // Reached when every name sorted before schema_version or there were none, so the default goes
    // last: {"edges":[],"nodes":[]} gains "schema_version" at its end.
    if (default_pending)
        write_default(first);
    out += '}';
    w.release(base);
    return spans;
}

} // namespace talvek::graph
