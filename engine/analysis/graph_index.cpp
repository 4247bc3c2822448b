/*
 * Builds a GraphIndex from graph records in two passes. index_nodes gives each node that has an id
 * a position in graph order and registers the id in the IdTable. index_edges then resolves both
 * ends of every edge through that table, so nodes must be indexed first. supported_by edges fill
 * children, parents and support_edges, in_context_of edges fill contexts, and edges of any other
 * kind are ignored. pack turns the collected pairs into CSR lists with a counting sort. IdTable
 * probes linearly over stored hashes and positions, and compares the id texts through index.ids.
 */
#include "analysis/graph_index.hpp"

#include "core/fresh_memory.hpp"

#include <algorithm>
#include <utility>

namespace talvek::analysis {
namespace {

using graph::GsnEdge;
using graph::GsnGraph;
using graph::GsnNode;
using graph::NodeReference;

// Position of the node an edge end names; -1 when the end names no node of the graph.
int end_node(const GraphIndex& index, const std::optional<NodeReference>& end) {
    // An end that is absent, or that has no node_id, resolves to -1, and the caller then drops the
    // edge.
    if (!end || !end->node_id)
        return -1;
    return index.find(*end->node_id);
}

} // namespace

Adjacency pack(int node_count, const std::vector<std::pair<int, int>>& pairs) {
    Adjacency adjacency;
    reserve_populated(adjacency.start, static_cast<size_t>(node_count) + 1);
    reserve_populated(adjacency.items, pairs.size());
    // Each list's length is counted at start[from + 1]. The running sum below then turns these
    // counts into start offsets.
    adjacency.start.assign(static_cast<size_t>(node_count) + 1, 0);
    for (const auto& [from, to] : pairs)
        ++adjacency.start[static_cast<size_t>(from) + 1];
    for (size_t i = 1; i < adjacency.start.size(); ++i)
        adjacency.start[i] += adjacency.start[i - 1];
    adjacency.items.resize(pairs.size());
    // next holds each list's write position. Example: with 2 nodes and pairs (0,2), (1,3), (0,4),
    // start is [0,2,3] and items become [2,4,3], so each list keeps its pairs' order.
    std::vector<int> next(adjacency.start.begin(), adjacency.start.end() - 1);
    for (const auto& [from, to] : pairs)
        adjacency.items[static_cast<size_t>(next[static_cast<size_t>(from)]++)] = to;
    return adjacency;
}

namespace {

bool names_document_revision(const GsnNode& node) {
    if (!node.sources)
        return false;
    for (const graph::SourceReference& source : *node.sources)
        if (source.document_revision && !source.document_revision->empty())
            return true;
    return false;
}

std::optional<std::string_view> declared_lower(const GsnNode& node) {
    if (!node.uncertain_value || !node.uncertain_value->interval ||
        !node.uncertain_value->interval->lower)
        return std::nullopt;
    return std::string_view(*node.uncertain_value->interval->lower);
}

void index_nodes(const GsnGraph& graph, GraphIndex& index) {
    const auto& nodes = graph.node_list();
    index.nodes.reserve(nodes.size());
    index.positions.reserve(nodes.size());
    for (const GsnNode& node : nodes) {
        if (!node.id)
            continue;
        const std::string_view key = *node.id;
        // A duplicated id keeps its first node; the store refuses such graphs anyway.
        if (!index.positions.insert(key, index.size(), index.ids))
            continue;
        index.nodes.push_back(&node);
        index.ids.push_back(key);
        // A node without a kind is indexed as unknown, so it still takes part in edges.
        index.kinds.push_back(node.kind ? node_kind_of(*node.kind) : NodeKind::unknown);
        index.facts.push_back({node.revision, names_document_revision(node), declared_lower(node)});
    }
}

void index_edges(const GsnGraph& graph, GraphIndex& index) {
    std::vector<std::pair<int, int>> support;
    std::vector<std::pair<int, int>> support_reversed;
    std::vector<std::pair<int, int>> context;
    const auto& edges = graph.edge_list();
    support.reserve(edges.size());
    for (const GsnEdge& edge : edges) {
        if (!edge.kind)
            continue;
        const int source = end_node(index, edge.source);
        const int target = end_node(index, edge.target);
        // Edges whose ends name no indexed node are dropped. Every stored position is therefore
        // valid.
        if (source < 0 || target < 0)
            continue;
        if (*edge.kind == "supported_by") {
            support.emplace_back(source, target);
            support_reversed.emplace_back(target, source);
            index.support_edges.push_back(
                {source, target, edge.target->revision,
                 edge.id ? std::optional<std::string_view>(*edge.id) : std::nullopt});
        } else if (*edge.kind == "in_context_of") {
            context.emplace_back(source, target);
        }
    }
    index.children = pack(index.size(), support);
    index.parents = pack(index.size(), support_reversed);
    index.contexts = pack(index.size(), context);
}

} // namespace

NodeKind node_kind_of(std::string_view kind) {
    if (kind == "goal")
        return NodeKind::goal;
    if (kind == "strategy")
        return NodeKind::strategy;
    if (kind == "solution")
        return NodeKind::solution;
    if (kind == "context")
        return NodeKind::context;
    if (kind == "assumption")
        return NodeKind::assumption;
    if (kind == "justification")
        return NodeKind::justification;
    return NodeKind::unknown;
}

bool is_side_kind(NodeKind kind) {
    return kind == NodeKind::context || kind == NodeKind::assumption ||
           kind == NodeKind::justification;
}

void IdTable::reserve(size_t count) {
    // The capacity is a power of two, which lets a mask replace the modulo, and it is at least
    // twice `count`. Example: count 20 gives 16, then 32, then 64, because 32 is below 40.
    size_t capacity = 16;
    while (capacity < 2 * count)
        capacity *= 2; // load factor at most one half
    slots_.assign(capacity, Slot{});
    used_ = 0;
}

bool IdTable::insert(std::string_view id, int position, const std::vector<std::string_view>& ids) {
    // The table grows before the load would pass one half. With 16 slots and 8 used, the ninth
    // insert needs 18 > 16, so it reserves for 16 entries (32 slots) and reinserts the old entries
    // by reading their ids.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        reserve(used_ + 1 > old.size() ? used_ + 1 : old.size());
        for (const Slot& slot : old)
            if (slot.position >= 0)
                insert(ids[static_cast<size_t>(slot.position)], slot.position, ids);
    }
    const uint64_t hash = std::hash<std::string_view>{}(id);
    const size_t mask = slots_.size() - 1;
    // Probing wraps with the mask. Because the load is at most one half, an empty slot always ends
    // the loop.
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.position < 0) {
            slot = {hash, position};
            ++used_;
            return true;
        }
        // The stored hash is compared first, so most collisions skip the string comparison.
        if (slot.hash == hash && ids[static_cast<size_t>(slot.position)] == id)
            return false;
    }
}

int IdTable::find(std::string_view id, const std::vector<std::string_view>& ids) const {
    // A table that was never reserved has no slots, and the mask would underflow, so the lookup
    // answers -1 at once.
    if (slots_.empty())
        return -1;
    const uint64_t hash = std::hash<std::string_view>{}(id);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.position < 0)
            return -1;
        if (slot.hash == hash && ids[static_cast<size_t>(slot.position)] == id)
            return slot.position;
    }
}

int GraphIndex::find(std::string_view id) const {
    // positions is empty only when no id was inserted, and then ids are found by a linear scan.
    if (!positions.empty())
        return positions.find(id, ids);
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

GraphIndex index_graph(const graph::GsnGraph& graph) {
    GraphIndex index;
    index_nodes(graph, index);
    index_edges(graph, index);
    return index;
}

} // namespace talvek::analysis
