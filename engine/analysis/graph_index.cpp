#include "analysis/graph_index.hpp"

#include <utility>

namespace talvek::analysis {
namespace {

using nlohmann::json;

const json* member(const json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json* list_member(const json& object, const char* key) {
    const json* list = member(object, key);
    return list != nullptr && list->is_array() ? list : nullptr;
}

// Position of the node an edge end names; -1 when the end is not a {node_id: text} reference to
// a node of the graph.
int end_node(const GraphIndex& index, const json& edge, const char* end) {
    const json* ref = member(edge, end);
    const json* id = ref == nullptr ? nullptr : member(*ref, "node_id");
    if (id == nullptr || !id->is_string())
        return -1;
    return index.find(id->get_ref<const std::string&>());
}

Adjacency pack(int node_count, const std::vector<std::pair<int, int>>& pairs) {
    Adjacency adjacency;
    adjacency.start.assign(static_cast<size_t>(node_count) + 1, 0);
    for (const auto& [from, to] : pairs)
        ++adjacency.start[static_cast<size_t>(from) + 1];
    for (size_t i = 1; i < adjacency.start.size(); ++i)
        adjacency.start[i] += adjacency.start[i - 1];
    adjacency.items.resize(pairs.size());
    std::vector<int> next(adjacency.start.begin(), adjacency.start.end() - 1);
    for (const auto& [from, to] : pairs)
        adjacency.items[static_cast<size_t>(next[static_cast<size_t>(from)]++)] = to;
    return adjacency;
}

void index_nodes(const json& graph, GraphIndex& index) {
    const json* nodes = list_member(graph, "nodes");
    if (nodes == nullptr)
        return;
    index.nodes.reserve(nodes->size());
    index.positions.reserve(nodes->size());
    for (const json& node : *nodes) {
        const json* id = member(node, "id");
        if (id == nullptr || !id->is_string())
            continue;
        const std::string_view key = id->get_ref<const std::string&>();
        // A duplicated id keeps its first node; the store refuses such graphs anyway.
        if (!index.positions.insert(key, index.size(), index.ids))
            continue;
        const json* kind = member(node, "kind");
        index.nodes.push_back(&node);
        index.ids.push_back(key);
        index.kinds.push_back(kind != nullptr && kind->is_string()
                                  ? node_kind_of(kind->get_ref<const std::string&>())
                                  : NodeKind::unknown);
    }
}

void index_edges(const json& graph, GraphIndex& index) {
    std::vector<std::pair<int, int>> support;
    std::vector<std::pair<int, int>> support_reversed;
    std::vector<std::pair<int, int>> context;
    if (const json* edges = list_member(graph, "edges")) {
        support.reserve(edges->size());
        for (const json& edge : *edges) {
            const json* kind = member(edge, "kind");
            if (kind == nullptr || !kind->is_string())
                continue;
            const int source = end_node(index, edge, "source");
            const int target = end_node(index, edge, "target");
            if (source < 0 || target < 0)
                continue;
            const std::string& name = kind->get_ref<const std::string&>();
            if (name == "supported_by") {
                support.emplace_back(source, target);
                support_reversed.emplace_back(target, source);
                index.support_edges.push_back({source, target, &edge});
            } else if (name == "in_context_of") {
                context.emplace_back(source, target);
            }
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
    size_t capacity = 16;
    while (capacity < 2 * count)
        capacity *= 2; // load factor at most one half
    slots_.assign(capacity, Slot{});
    used_ = 0;
}

bool IdTable::insert(std::string_view id, int position, const std::vector<std::string_view>& ids) {
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        reserve(used_ + 1 > old.size() ? used_ + 1 : old.size());
        for (const Slot& slot : old)
            if (slot.position >= 0)
                insert(ids[static_cast<size_t>(slot.position)], slot.position, ids);
    }
    const uint64_t hash = std::hash<std::string_view>{}(id);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.position < 0) {
            slot = {hash, position};
            ++used_;
            return true;
        }
        if (slot.hash == hash && ids[static_cast<size_t>(slot.position)] == id)
            return false;
    }
}

int IdTable::find(std::string_view id, const std::vector<std::string_view>& ids) const {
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
    return positions.find(id, ids);
}

GraphIndex index_graph(const nlohmann::json& graph) {
    GraphIndex index;
    index_nodes(graph, index);
    index_edges(graph, index);
    return index;
}

} // namespace talvek::analysis
