/*
 * Turns typed graph records back into canonical JSON text, appending to a caller's string without
 * building any JSON value. Each record writer opens an ObjectWriter, which emits the braces and
 * commas, then names its known members in byte order of their names. The writer merges the
 * record's sorted extra members in between, so known and unknown members come out as one sorted
 * object. Absent optional fields are skipped, while an engaged but empty list still writes [].
 * Nested records and lists are appended straight into the same string while the enclosing writer
 * is alive, so its closing brace lands last.
 */
#include "graph/graph_canonical.hpp"

#include "common/canonical_json.hpp"

#include <charconv>

namespace talvek::graph {
namespace {

// Writes one object's members in name order. Known members must be given in name order; the
// extra members (sorted) are merged in between them.
class ObjectWriter {
  public:
    ObjectWriter(std::string& out, const ExtraMembers& extra) : out_(out), extra_(extra) {
        out_ += '{';
    }
    // Extras whose names sort after every known member are written here, before the closing brace.
    // Because the object is closed in the destructor, the writer must be a local that outlives
    // every nested append of its record.
    ~ObjectWriter() {
        flush_extra_before(nullptr);
        out_ += '}';
    }

    // Starts a member; the caller then appends its value.
    void key(std::string_view name) {
        // Extras that sort strictly before `name` go first. From read_graph an extra never shares
        // a known member's name that is also set, since a refused member leaves its field empty
        // and an empty field is never keyed.
        flush_extra_before(&name);
        start(name);
    }

    void text(std::string_view name, const std::optional<std::string>& value) {
        if (!value)
            return;
        key(name);
        append_canonical_text(*value, out_);
    }

    void integer(std::string_view name, const std::optional<Integer>& value) {
        if (!value)
            return;
        key(name);
        char buffer[24];
        // A value above INT64_MAX is held as its bit pattern with the flag set and is cast back to
        // unsigned for printing: 18446744073709551615 is held as -1 and written as
        // 18446744073709551615. The 24 bytes cover the 20 digits of either type plus a sign.
        const auto end = value->is_unsigned_above_signed
                             ? std::to_chars(buffer, buffer + sizeof buffer,
                                             static_cast<std::uint64_t>(value->value))
                                   .ptr
                             : std::to_chars(buffer, buffer + sizeof buffer, value->value).ptr;
        out_.append(buffer, end);
    }

  private:
    void start(std::string_view name) {
        if (!first_)
            out_ += ',';
        first_ = false;
        append_canonical_text(name, out_);
        out_ += ':';
    }

    void flush_extra_before(const std::string_view* name) {
        // Relies on `extra_` being sorted by key, which read_graph does. A null name drains
        // whatever is left.
        while (next_ < extra_.size() && (name == nullptr || extra_[next_].key < *name)) {
            start(extra_[next_].key);
            out_ += extra_[next_].canonical_value;
            ++next_;
        }
    }

    std::string& out_;
    const ExtraMembers& extra_;
    std::size_t next_ = 0;
    bool first_ = true;
};

template <typename Record, typename Append>
void append_list(std::string& out, const std::vector<Record>& list, Append append_item) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i)
            out += ',';
        append_item(list[i], out);
    }
    out += ']';
}

void append_interval(const Interval& interval, std::string& out) {
    ObjectWriter w(out, interval.extra);
    w.text("lower", interval.lower);
    w.text("upper", interval.upper);
}

void append_uncertain_value(const UncertainValue& value, std::string& out) {
    ObjectWriter w(out, value.extra);
    if (value.credal_set) {
        w.key("credal_set");
        append_list(out, *value.credal_set, append_interval);
    }
    if (value.interval) {
        w.key("interval");
        append_interval(*value.interval, out);
    }
    w.text("proof_status", value.proof_status);
}

void append_source(const SourceReference& source, std::string& out) {
    ObjectWriter w(out, source.extra);
    w.text("document_id", source.document_id);
    w.text("document_revision", source.document_revision);
    w.text("external_id", source.external_id);
    w.text("locator", source.locator);
    w.text("system", source.system);
}

// Members are written in byte order of their names (description, id, kind, revision and so on),
// which the merge of extras depends on. A new member must be written at its sorted place.
void append_node(const GsnNode& node, std::string& out) {
    ObjectWriter w(out, node.extra);
    w.text("description", node.description);
    w.text("id", node.id);
    w.text("kind", node.kind);
    w.integer("revision", node.revision);
    if (node.sources) {
        w.key("sources");
        append_list(out, *node.sources, append_source);
    }
    w.text("statement", node.statement);
    w.text("title", node.title);
    if (node.uncertain_value) {
        w.key("uncertain_value");
        append_uncertain_value(*node.uncertain_value, out);
    }
}

void append_node_reference(const NodeReference& ref, std::string& out) {
    ObjectWriter w(out, ref.extra);
    w.text("node_id", ref.node_id);
    w.integer("revision", ref.revision);
}

// 'source' precedes 'sources' because a prefix sorts first.
void append_edge(const GsnEdge& edge, std::string& out) {
    ObjectWriter w(out, edge.extra);
    w.text("id", edge.id);
    w.text("kind", edge.kind);
    w.integer("revision", edge.revision);
    if (edge.source) {
        w.key("source");
        append_node_reference(*edge.source, out);
    }
    if (edge.sources) {
        w.key("sources");
        append_list(out, *edge.sources, append_source);
    }
    if (edge.target) {
        w.key("target");
        append_node_reference(*edge.target, out);
    }
}

} // namespace

void append_canonical_graph(const GsnGraph& graph, std::string& out) {
    ObjectWriter w(out, graph.extra);
    if (graph.edges) {
        w.key("edges");
        append_list(out, *graph.edges, append_edge);
    }
    w.text("graph_id", graph.graph_id);
    if (graph.nodes) {
        w.key("nodes");
        append_list(out, *graph.nodes, append_node);
    }
    w.integer("revision", graph.revision);
    w.text("schema_version", graph.schema_version);
}

// Uses the same writer as the graph's node list, so a node's digest text equals the bytes it
// occupies inside the graph's text.
void append_canonical_node(const GsnNode& node, std::string& out) {
    append_node(node, out);
}

std::string canonical_graph(const GsnGraph& graph) {
    std::string out;
    append_canonical_graph(graph, out);
    return out;
}

} // namespace talvek::graph
