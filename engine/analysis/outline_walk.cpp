/*
 * Parses a stored snapshot record with simdjson's DOM parser and copies, for each object under
 * graph.nodes and graph.edges, the members an outline needs into draft structs whose strings are
 * views into the parser's memory. walk_record parses the record, requires the root and its "graph"
 * member to be objects, then dispatches on each member of graph: nodes go through read_nodes,
 * which also pairs each node that has a text id with the next entry of spans, and edges go through
 * read_edge. The helpers each_member and each_item skip values of the wrong JSON type, so a
 * malformed member becomes an empty optional rather than an error. Only an unparseable record or
 * spans that do not line up make the call fail.
 */
#include "analysis/outline_walk.hpp"

#include "common/fresh_memory.hpp"

namespace talvek::analysis {
namespace {

using simdjson::SUCCESS;
using simdjson::dom::element;
using simdjson::dom::element_type;

// Yields the string only when the element is a JSON string; the view points into the parser's
// storage, so it is valid only while that parser lives.
std::optional<std::string_view> text_member(element value) {
    std::string_view text;
    if (value.type() != element_type::STRING || value.get(text) != SUCCESS)
        return std::nullopt;
    return text;
}

// Integers as the records read them; a number of another form is left out.
std::optional<graph::Integer> integer_member(element value) {
    std::int64_t small = 0;
    std::uint64_t big = 0;
    // The flag records whether an unsigned value exceeded INT64_MAX, in which case the int64 field
    // alone does not hold it; doubles and non-numbers give nullopt.
    if (value.type() == element_type::INT64 && value.get(small) == SUCCESS)
        return graph::Integer{small, false};
    if (value.type() == element_type::UINT64 && value.get(big) == SUCCESS)
        return graph::Integer{static_cast<std::int64_t>(big), big > INT64_MAX};
    return std::nullopt;
}

// Calls `on_member(key, value)` for each member of an object; other values have none.
template <typename OnMember> void each_member(element value, OnMember&& on_member) {
    if (value.type() != element_type::OBJECT)
        return;
    for (auto member : simdjson::dom::object(value))
        on_member(member.key, member.value);
}

// Array counterpart of each_member: a non-array has no items, so callers can pass any element
// without checking its type first.
template <typename OnItem> void each_item(element value, OnItem&& on_item) {
    if (value.type() != element_type::ARRAY)
        return;
    for (element item : simdjson::dom::array(value))
        on_item(item);
}

// True when any object in the array has a document_revision member that is a non-empty string; an
// empty or non-string value counts as absent, and a non-array gives false.
bool names_document_revision(element sources) {
    bool dated = false;
    each_item(sources, [&](element source) {
        each_member(source, [&](std::string_view key, element field) {
            const auto revision = text_member(field);
            dated = dated || (key == "document_revision" && revision && !revision->empty());
        });
    });
    return dated;
}

// If "lower" repeats, the last one seen wins, and a lower bound that is not a string leaves the
// result at nullopt.
std::optional<std::string_view> lower_bound(element uncertain_value) {
    std::optional<std::string_view> lower;
    each_member(uncertain_value, [&](std::string_view key, element interval) {
        if (key == "interval")
            each_member(interval, [&](std::string_view bound, element text) {
                if (bound == "lower")
                    lower = text_member(text);
            });
    });
    return lower;
}

// Unlisted members are ignored and a listed one of the wrong type stays empty; text stays empty
// until read_nodes fills it from the spans.
DraftNode read_node(element item) {
    DraftNode node;
    each_member(item, [&](std::string_view key, element field) {
        if (key == "id")
            node.id = text_member(field);
        else if (key == "kind")
            node.kind = text_member(field);
        else if (key == "revision")
            node.revision = integer_member(field);
        else if (key == "sources")
            node.dated = names_document_revision(field);
        else if (key == "uncertain_value")
            node.lower_bound = lower_bound(field);
    });
    return node;
}

// Under source and target only node_id is read, and revision only under target; the conditional
// picks which optional receives the node_id.
DraftEdge read_edge(element item) {
    DraftEdge edge;
    each_member(item, [&](std::string_view key, element field) {
        if (key == "id")
            edge.id = text_member(field);
        else if (key == "kind")
            edge.kind = text_member(field);
        else if (key == "source" || key == "target")
            each_member(field, [&](std::string_view end_key, element end) {
                if (end_key == "node_id")
                    (key == "source" ? edge.source : edge.target) = text_member(end);
                else if (end_key == "revision" && key == "target")
                    edge.target_revision = integer_member(end);
            });
    });
    return edge;
}

// Each node with a text id takes the next span, which must name the same id.
bool read_nodes(element nodes, const std::vector<graph::NodeSpan>& spans, OutlineDraft& draft) {
    std::size_t next = 0;
    bool matched = true;
    if (nodes.type() == element_type::ARRAY)
        reserve_populated(draft.nodes, simdjson::dom::array(nodes).size());
    each_item(nodes, [&](element item) {
        if (item.type() != element_type::OBJECT)
            return;
        DraftNode node = read_node(item);
        if (node.id) {
            // Once an id disagrees with its span, matched stays false and later nodes get no text,
            // but next keeps counting; three id'd nodes against two spans fail on the third
            // through next < spans.size().
            matched = matched && next < spans.size() && spans[next].id == *node.id;
            if (matched)
                node.text = {spans[next].begin, spans[next].end - spans[next].begin};
            ++next;
        }
        draft.nodes.push_back(node);
    });
    // The equality catches leftover spans: two id'd nodes against three spans leave next at 2 and
    // return false even if both matched.
    return matched && next == spans.size();
}

} // namespace

Result<OutlineDraft> walk_record(const std::string& record,
                                 const std::vector<graph::NodeSpan>& spans) {
    OutlineDraft draft;
    // The parser lives on the heap and leaves inside the draft, because every string_view in nodes
    // and edges points into it.
    draft.parser = std::make_unique<simdjson::dom::parser>();
    // The record's own spare capacity usually covers the parser's padding, saving a copy.
    const bool padded = record.capacity() - record.size() >= simdjson::SIMDJSON_PADDING;
    element root, graph;
    // The third argument tells simdjson to copy into a padded buffer only when the spare capacity
    // is short; capacity is never below size, so the subtraction cannot wrap.
    if (draft.parser->parse(record.data(), record.size(), !padded).get(root) != SUCCESS ||
        root.type() != element_type::OBJECT || root["graph"].get(graph) != SUCCESS ||
        graph.type() != element_type::OBJECT)
        return Error{ErrorCode::invalid_input, "the snapshot record is not readable"};
    bool spans_match = true;
    each_member(graph, [&](std::string_view key, element value) {
        // Combined with and so a second "nodes" member cannot clear an earlier failure; each
        // occurrence is read against the spans from their start again.
        if (key == "nodes")
            spans_match = read_nodes(value, spans, draft) && spans_match;
        else if (key == "edges") {
            if (value.type() == element_type::ARRAY)
                reserve_populated(draft.edges, simdjson::dom::array(value).size());
            each_item(value, [&](element item) {
                if (item.type() == element_type::OBJECT)
                    draft.edges.push_back(read_edge(item));
            });
        }
    });
    if (!spans_match)
        return Error{ErrorCode::invalid_input, "the node spans do not match the record"};
    return draft;
}

} // namespace talvek::analysis
