/*
 * Collects the distinct (system, document_id) pairs that a graph's node and edge source references
 * name, either from built records or straight from a parsed graph, nodes before edges. Both paths
 * feed a DeclaredSourceList, which drops repeats through a set of joined keys and gives each new
 * pair an id derived from its key's SHA-256.
 */
#include "graph/declared_sources.hpp"

#include "common/digest.hpp"

#include <unordered_set>

namespace talvek::graph {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

void add_references(DeclaredSourceList& list,
                    const std::optional<std::vector<SourceReference>>& sources) {
    if (!sources)
        return;
    for (const SourceReference& ref : *sources)
        if (ref.system && ref.document_id)
            list.add(*ref.system, *ref.document_id);
}

// The last value of a name, as records read it; nothing for another type than `type`.
std::optional<element> last_member(element object, std::string_view key, element_type type) {
    // A later member of the same name replaces an earlier one, and a wrong-typed last value clears
    // the find: in {"system":"a","system":1} no system is found.
    std::optional<element> found;
    for (auto m : object_of(object))
        if (m.key == key)
            found = m.value.type() == type ? std::optional(m.value) : std::nullopt;
    return found;
}

// The source references of each object item of the graph's list `list_key`.
void collect_parsed(element graph, std::string_view list_key, DeclaredSourceList& collector) {
    const auto items = last_member(graph, list_key, element_type::ARRAY);
    if (!items)
        return;
    // Items that are not objects, and sources that are not lists, are passed over.
    for (element item : array_of(*items)) {
        const auto sources = item.type() == element_type::OBJECT
                                 ? last_member(item, "sources", element_type::ARRAY)
                                 : std::nullopt;
        if (!sources)
            continue;
        for (element ref : array_of(*sources)) {
            if (ref.type() != element_type::OBJECT)
                continue;
            const auto system = last_member(ref, "system", element_type::STRING);
            const auto document = last_member(ref, "document_id", element_type::STRING);
            if (system && document)
                collector.add(text_of(*system), text_of(*document));
        }
    }
}

// Unit separator keeps ("a", "b/c") and ("a/b", "c") apart.
std::string pair_key(std::string_view system, std::string_view document_id) {
    std::string key(system);
    key.push_back('\x1f');
    key.append(document_id);
    return key;
}

} // namespace

void DeclaredSourceList::add(std::string_view system, std::string_view document_id) {
    std::string key = pair_key(system, document_id);
    // A pair already seen is dropped, so its first appearance fixes the order.
    if (!seen_.insert(key).second)
        return;
    // The id keeps the first 16 hex digits of the joined key's digest, so it depends only on the
    // pair.
    out_.push_back(
        {"src-" + sha256_hex(key).substr(0, 16), std::string(system), std::string(document_id)});
}

void DeclaredSourceList::append(DeclaredSourceList&& later) {
    for (DeclaredSource& source : later.out_)
        if (seen_.insert(pair_key(source.system, source.document_id)).second)
            out_.push_back(std::move(source));
    // later is left empty, as some of its sources may have been moved from.
    later = DeclaredSourceList();
}

std::vector<DeclaredSource> declared_sources(const GsnGraph& graph) {
    DeclaredSourceList collector;
    // Node references come before edge references, the same order the parsed-graph version uses.
    for (const GsnNode& node : graph.node_list())
        add_references(collector, node.sources);
    for (const GsnEdge& edge : graph.edge_list())
        add_references(collector, edge.sources);
    return collector.take();
}

std::vector<DeclaredSource> declared_sources(element graph) {
    DeclaredSourceList collector;
    // A graph that is not an object declares nothing.
    if (graph.type() != element_type::OBJECT)
        return collector.take();
    collect_parsed(graph, "nodes", collector);
    collect_parsed(graph, "edges", collector);
    return collector.take();
}

} // namespace talvek::graph
