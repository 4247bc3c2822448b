/*
 * Reads the outline facts of nodes and edges from parsed values, taking the last value of each
 * repeated name. The small lookups give nothing when a name is missing or has the wrong type.
 * add_node_facts and add_edge_facts append one entry per node or edge object, put texts in the
 * OutlineFacts pool and set a flag for each fact found.
 */
#include "graph/parsed_outline_facts.hpp"

#include <initializer_list>
#include <optional>

namespace talvek::graph {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The last value of a name in `value`, when it is an object that has one.
std::optional<element> last(element value, std::string_view key) {
    // A later member of the same name wins even when its type is wrong; a value that is not an
    // object has no members.
    std::optional<element> found;
    if (value.type() == element_type::OBJECT)
        for (auto m : object_of(value))
            if (m.key == key)
                found = m.value;
    return found;
}

std::optional<std::string_view> last_text(element value, std::string_view key) {
    const auto found = last(value, key);
    if (!found || found->type() != element_type::STRING)
        return std::nullopt;
    return text_of(*found);
}

// Integers as the records read them; a number of another form is left out.
std::optional<Integer> last_integer(element value, std::string_view key) {
    const auto found = last(value, key);
    // A fraction or exponent form parses as DOUBLE and gives nothing. 18446744073709551615 keeps
    // its bits as -1 with the unsigned flag set.
    if (found && found->type() == element_type::INT64)
        return Integer{found->get_int64().value_unsafe(), false};
    if (found && found->type() == element_type::UINT64) {
        const std::uint64_t big = found->get_uint64().value_unsafe();
        return Integer{static_cast<std::int64_t>(big), big > INT64_MAX};
    }
    return std::nullopt;
}

bool names_document_revision(element node) {
    const auto sources = last(node, "sources");
    if (!sources || sources->type() != element_type::ARRAY)
        return false;
    // One source with a non-empty text document_revision is enough. Sources that are not objects
    // have none.
    for (element source : array_of(*sources)) {
        const auto revision = last_text(source, "document_revision");
        if (revision && !revision->empty())
            return true;
    }
    return false;
}

void keep_text(OutlineFacts& facts, std::optional<std::string_view> text, FactFlag flag,
               FactText& at, std::uint8_t& flags) {
    // The flag is set only when the text is present and the pool kept it; a failed keep sets
    // overflowed instead.
    if (text && facts.keep(*text, at))
        flags |= flag;
}

} // namespace

void add_node_facts(element node, OutlineFacts& facts) {
    NodeFacts out;
    // Kinds go through keep_kind, so a repeated kind reuses one place in the pool.
    if (const auto kind = last_text(node, "kind"); kind && facts.keep_kind(*kind, out.kind))
        out.flags |= fact_has_kind;
    if (const auto revision = last_integer(node, "revision"))
        set_revision(*revision, out.revision, out.flags);
    if (names_document_revision(node))
        out.flags |= fact_dated;
    if (const auto value = last(node, "uncertain_value"))
        if (const auto interval = last(*value, "interval"))
            keep_text(facts, last_text(*interval, "lower"), fact_has_lower_bound, out.lower_bound,
                      out.flags);
    // One entry per call whatever was found, so entries stay aligned with the caller's node spans.
    facts.nodes.push_back(out);
}

void add_edge_facts(element edges, OutlineFacts& facts) {
    if (edges.type() != element_type::ARRAY)
        return;
    facts.edges.reserve(facts.edges.size() + array_of(edges).size());
    for (element edge : array_of(edges)) {
        // Items that are not objects get no entry, so edges holds objects only.
        if (edge.type() != element_type::OBJECT)
            continue;
        EdgeFacts out;
        keep_text(facts, last_text(edge, "id"), fact_has_id, out.id, out.flags);
        if (const auto kind = last_text(edge, "kind"))
            out.kind = edge_kind_of(*kind);
        const auto source = last(edge, "source");
        const auto target = last(edge, "target");
        if (source)
            keep_text(facts, last_text(*source, "node_id"), fact_has_source, out.source, out.flags);
        if (target) {
            keep_text(facts, last_text(*target, "node_id"), fact_has_target, out.target, out.flags);
            if (const auto revision = last_integer(*target, "revision"))
                set_revision(*revision, out.target_revision, out.flags);
        }
        facts.edges.push_back(out);
    }
}

} // namespace talvek::graph
