/*
 * Turns a parsed simdjson document into typed graph records, in two forms: full records that keep
 * every member so they can be written back as canonical text, and lean records that keep only the
 * fields the analyses read. Every record reader is a lambda given to read_object, which walks an
 * object's members, resolves repeated names to their last occurrence and hands each kept member to
 * the lambda. Whatever the lambda refuses becomes a sorted extra member in full mode and is
 * dropped in lean mode. Lists and nested objects recurse through read_list and read_one with the
 * next record reader. Texts are copied into std::string, so the records do not point into the
 * parsed document.
 */
#include "graph/graph_reader.hpp"

#include "common/canonical_json.hpp"

#include <algorithm>

namespace talvek::graph {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// std::sort is not stable, but read_object keeps at most one member of each name, so the keys are
// unique and the order is fully determined.
void sort_extra(ExtraMembers& extra) {
    std::sort(extra.begin(), extra.end(),
              [](const ExtraMember& a, const ExtraMember& b) { return a.key < b.key; });
}

// Each reader takes a member it knows and returns false for one it does not.
bool read_text(element value, std::optional<std::string>& out) {
    if (value.type() != element_type::STRING)
        return false;
    out = std::string(text_of(value));
    return true;
}

bool read_integer(element value, std::optional<Integer>& out) {
    std::int64_t small = 0;
    if (value.type() == element_type::INT64 && value.get(small) == simdjson::SUCCESS) {
        out = Integer{small, false};
        return true;
    }
    std::uint64_t big = 0;
    if (value.type() == element_type::UINT64 && value.get(big) == simdjson::SUCCESS) {
        // Only a value above INT64_MAX sets the flag; it is kept as its bit pattern, so
        // 9223372036854775808 becomes INT64_MIN with the flag set, which the canonical writer
        // prints back unsigned. A fraction (DOUBLE) falls through to false and so ends up as
        // extra.
        out = Integer{static_cast<std::int64_t>(big), big > INT64_MAX};
        return true;
    }
    return false;
}

// Whether a member is followed by another of the same name. Objects of a graph are small: their
// names are compared in place, without a list of them.
bool named_again(object members, std::size_t at, std::string_view key) {
    // Counts positions instead of comparing iterators. Each call walks the object from its start,
    // so checking one member costs the whole object's size.
    std::size_t i = 0;
    for (auto member : members)
        if (i++ > at && member.key == key)
            return true;
    return false;
}

// Fills `record` from an object through `read_member(record, key, value)`; members it refuses
// become extra, unless the records are `lean` (for the analyses, which never write them out). A
// member given twice, known or not, keeps its last value: earlier ones are skipped.
template <typename Record, bool lean = false, typename ReadMember>
Record read_object(object members, ReadMember read_member) {
    Record record;
    std::size_t at = 0;
    bool repeated = false;
    // This first pass only detects whether any name repeats, and `||` stops calling named_again
    // once one is found. For an object with no repeats, the second pass then skips the per-member
    // check entirely.
    for (auto member : members)
        repeated = repeated || named_again(members, at++, member.key);
    at = 0;
    for (auto member : members) {
        // A member named again later is skipped, so for {"id":"a","id":"b"} only "b" is read. If
        // that last one has the wrong type, it becomes extra and the field stays empty even though
        // an earlier value was usable.
        const bool later_one = repeated && named_again(members, at, member.key);
        ++at;
        // A reader returns false both for an unknown name and for a known name of another type,
        // leaving the field untouched. In full mode the member's value is kept as its canonical
        // JSON text; in lean mode it is simply dropped.
        if (!later_one && !read_member(record, member.key, member.value) && !lean)
            record.extra.push_back(
                {std::string(member.key), canonical_json(to_nlohmann(member.value))});
    }
    // Sorted once per object so that ObjectWriter can merge extras with the known members in a
    // single pass.
    if (!lean)
        sort_extra(record.extra);
    return record;
}

template <typename Record, typename ReadItem>
bool read_list(element value, std::optional<std::vector<Record>>& out, ReadItem read_item) {
    // A non-array leaves the field empty, and the caller keeps the member as extra. Non-object
    // items are dropped silently, and an empty array still yields an engaged empty vector, which
    // writes back as [].
    if (value.type() != element_type::ARRAY)
        return false;
    const auto items = array_of(value);
    std::vector<Record> list;
    list.reserve(items.size());
    for (element item : items)
        if (item.type() == element_type::OBJECT)
            list.push_back(read_item(object_of(item)));
    out = std::move(list);
    return true;
}

template <typename Record, typename ReadItem>
bool read_one(element value, std::optional<Record>& out, ReadItem read_item) {
    if (value.type() != element_type::OBJECT)
        return false;
    out = read_item(object_of(value));
    return true;
}

Interval read_interval(object members) {
    return read_object<Interval>(members, [](Interval& r, std::string_view key, element value) {
        if (key == "lower")
            return read_text(value, r.lower);
        if (key == "upper")
            return read_text(value, r.upper);
        return false;
    });
}

UncertainValue read_uncertain_value(object members) {
    return read_object<UncertainValue>(members,
                                       [](UncertainValue& r, std::string_view key, element value) {
                                           if (key == "interval")
                                               return read_one(value, r.interval, read_interval);
                                           if (key == "credal_set")
                                               return read_list(value, r.credal_set, read_interval);
                                           if (key == "proof_status")
                                               return read_text(value, r.proof_status);
                                           return false;
                                       });
}

SourceReference read_source(object members) {
    return read_object<SourceReference>(
        members, [](SourceReference& r, std::string_view key, element value) {
            if (key == "system")
                return read_text(value, r.system);
            if (key == "document_id")
                return read_text(value, r.document_id);
            if (key == "document_revision")
                return read_text(value, r.document_revision);
            if (key == "locator")
                return read_text(value, r.locator);
            if (key == "external_id")
                return read_text(value, r.external_id);
            return false;
        });
}

GsnNode read_node(object members) {
    return read_object<GsnNode>(members, [](GsnNode& r, std::string_view key, element value) {
        if (key == "id")
            return read_text(value, r.id);
        if (key == "kind")
            return read_text(value, r.kind);
        if (key == "revision")
            return read_integer(value, r.revision);
        if (key == "statement")
            return read_text(value, r.statement);
        if (key == "title")
            return read_text(value, r.title);
        if (key == "description")
            return read_text(value, r.description);
        if (key == "sources")
            return read_list(value, r.sources, read_source);
        if (key == "uncertain_value")
            return read_one(value, r.uncertain_value, read_uncertain_value);
        return false;
    });
}

NodeReference read_node_reference(object members) {
    return read_object<NodeReference>(members,
                                      [](NodeReference& r, std::string_view key, element value) {
                                          if (key == "node_id")
                                              return read_text(value, r.node_id);
                                          if (key == "revision")
                                              return read_integer(value, r.revision);
                                          return false;
                                      });
}

GsnEdge read_edge(object members) {
    return read_object<GsnEdge>(members, [](GsnEdge& r, std::string_view key, element value) {
        if (key == "id")
            return read_text(value, r.id);
        if (key == "kind")
            return read_text(value, r.kind);
        if (key == "revision")
            return read_integer(value, r.revision);
        if (key == "source")
            return read_one(value, r.source, read_node_reference);
        if (key == "target")
            return read_one(value, r.target, read_node_reference);
        if (key == "sources")
            return read_list(value, r.sources, read_source);
        return false;
    });
}

// The lean records the analyses read: ids, kinds, revisions, links, the document revisions of
// sources and the bounds of evidence. Statements, other texts and unknown members stay unread.
Interval read_lean_interval(object members) {
    // Same two bounds as the full reader, but in lean mode: refused members vanish, and extra
    // stays empty and unsorted.
    return read_object<Interval, true>(members,
                                       [](Interval& r, std::string_view key, element value) {
                                           if (key == "lower")
                                               return read_text(value, r.lower);
                                           if (key == "upper")
                                               return read_text(value, r.upper);
                                           return false;
                                       });
}

UncertainValue read_lean_uncertain_value(object members) {
    return read_object<UncertainValue, true>(
        members, [](UncertainValue& r, std::string_view key, element value) {
            // Only 'interval' is read. 'credal_set' and 'proof_status' are dropped along with
            // unknown members, so a lean value has no credal set even when the stored one has.
            return key == "interval" && read_one(value, r.interval, read_lean_interval);
        });
}

SourceReference read_lean_source(object members) {
    return read_object<SourceReference, true>(
        members, [](SourceReference& r, std::string_view key, element value) {
            // Only the document revision survives; system, document_id, locator and external_id
            // stay unset.
            return key == "document_revision" && read_text(value, r.document_revision);
        });
}

GsnNode read_lean_node(object members) {
    return read_object<GsnNode, true>(members, [](GsnNode& r, std::string_view key, element value) {
        if (key == "id")
            return read_text(value, r.id);
        if (key == "kind")
            return read_text(value, r.kind);
        if (key == "revision")
            return read_integer(value, r.revision);
        // Sources are read lean, so each keeps just its document revision. Statement, title and
        // description fall to the final false and are not stored.
        if (key == "sources")
            return read_list(value, r.sources, read_lean_source);
        if (key == "uncertain_value")
            return read_one(value, r.uncertain_value, read_lean_uncertain_value);
        return false;
    });
}

NodeReference read_lean_node_reference(object members) {
    return read_object<NodeReference, true>(
        members, [](NodeReference& r, std::string_view key, element value) {
            if (key == "node_id")
                return read_text(value, r.node_id);
            return key == "revision" && read_integer(value, r.revision);
        });
}

GsnEdge read_lean_edge(object members) {
    return read_object<GsnEdge, true>(members, [](GsnEdge& r, std::string_view key, element value) {
        if (key == "id")
            return read_text(value, r.id);
        if (key == "kind")
            return read_text(value, r.kind);
        if (key == "revision")
            return read_integer(value, r.revision);
        if (key == "source")
            return read_one(value, r.source, read_lean_node_reference);
        // Edges drop their sources in lean mode; only id, kind, revision and the two end
        // references are filled.
        return key == "target" && read_one(value, r.target, read_lean_node_reference);
    });
}

} // namespace

// A non-object gives a graph with every field unset, whose canonical text is {}.
GsnGraph read_graph(element graph) {
    if (graph.type() != element_type::OBJECT)
        return GsnGraph{};
    // Any other top-level member is kept as extra and is written back at its sorted place.
    return read_object<GsnGraph>(object_of(graph),
                                 [](GsnGraph& r, std::string_view key, element value) {
                                     if (key == "schema_version")
                                         return read_text(value, r.schema_version);
                                     if (key == "graph_id")
                                         return read_text(value, r.graph_id);
                                     if (key == "revision")
                                         return read_integer(value, r.revision);
                                     if (key == "nodes")
                                         return read_list(value, r.nodes, read_node);
                                     if (key == "edges")
                                         return read_list(value, r.edges, read_edge);
                                     return false;
                                 });
}

GsnGraph read_graph_for_analysis(element graph) {
    if (graph.type() != element_type::OBJECT)
        return GsnGraph{};
    // Lean at the top too: graph_id, revision and schema_version are not read, so the returned
    // graph holds only nodes and edges.
    return read_object<GsnGraph, true>(
        object_of(graph), [](GsnGraph& r, std::string_view key, element value) {
            if (key == "nodes")
                return read_list(value, r.nodes, read_lean_node);
            return key == "edges" && read_list(value, r.edges, read_lean_edge);
        });
}

Result<GsnGraph> read_graph_text(std::string_view text, std::size_t max_depth) {
    // `parsed` owns the parsed document. Because read_graph copies every text, the returned
    // records stay valid after it goes out of scope here, and max_depth is passed on to
    // parse_json_body.
    auto parsed = parse_json_body(text, max_depth);
    if (!parsed)
        return parsed.error();
    return read_graph(parsed->root);
}

} // namespace talvek::graph
