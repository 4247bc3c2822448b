// Gap scan: what a reviewer must look at before trusting the argument's structure.
#include "analysis/analysis.hpp"
#include "analysis/graph_index.hpp"
#include "analysis/support_cycles.hpp"

#include <deque>
#include <optional>
#include <string>

namespace talvek::analysis {
namespace {

using nlohmann::json;

json node_ref(const GraphIndex& index, int node) {
    return json{{"node_id", std::string(index.ids[static_cast<size_t>(node)])}};
}

// A revision flagged as above the signed range is cast to uint64_t, so the JSON carries it as an
// unsigned number.
json revision_json(const graph::Integer& revision) {
    if (revision.is_unsigned_above_signed)
        return static_cast<std::uint64_t>(revision.value);
    return revision.value;
}

// Goals from which no solution can be reached over supported_by.
json claims_without_evidence(const GraphIndex& index) {
    // This is a reverse breadth-first walk over parents that starts from every solution at once. A
    // node marked here reaches some solution by going down supported_by. Each node is queued at
    // most once, because it is marked before it is queued.
    std::vector<bool> reaches_evidence(static_cast<size_t>(index.size()), false);
    std::deque<int> queue;
    for (int node = 0; node < index.size(); ++node) {
        if (index.kinds[static_cast<size_t>(node)] != NodeKind::solution)
            continue;
        reaches_evidence[static_cast<size_t>(node)] = true;
        queue.push_back(node);
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (int i = index.parents.begin(node); i < index.parents.end(node); ++i) {
            const int parent = index.parents.items[static_cast<size_t>(i)];
            if (reaches_evidence[static_cast<size_t>(parent)])
                continue;
            reaches_evidence[static_cast<size_t>(parent)] = true;
            queue.push_back(parent);
        }
    }
    json claims = json::array();
    // Only goals are reported. Strategies and other kinds that reach no solution are left out.
    for (int node = 0; node < index.size(); ++node)
        if (index.kinds[static_cast<size_t>(node)] == NodeKind::goal &&
            !reaches_evidence[static_cast<size_t>(node)])
            claims.push_back(node_ref(index, node));
    return claims;
}

// supported_by edges drawn against another revision of the evidence than its current one. An
// edge or node without an integer revision cannot be judged and is not reported.
json stale_evidence(const GraphIndex& index) {
    json stale = json::array();
    for (const SupportEdge& edge : index.support_edges) {
        // Only edges into solutions are judged. A stale revision on an edge into a goal or
        // strategy is not reported.
        if (index.kinds[static_cast<size_t>(edge.target)] != NodeKind::solution)
            continue;
        const auto& referenced = edge.referenced_revision;
        const auto& current = index.facts[static_cast<size_t>(edge.target)].revision;
        // Both revisions must be present and must differ. A missing revision on either side skips
        // the edge.
        if (!referenced || !current || *referenced == *current)
            continue;
        // current_target is the edge's source, the element that the evidence supports through this
        // edge.
        json entry = {{"evidence", node_ref(index, edge.target)},
                      {"current_target", node_ref(index, edge.source)},
                      {"referenced_revision", revision_json(*referenced)},
                      {"current_revision", revision_json(*current)}};
        if (edge.id)
            entry["edge_id"] = std::string(*edge.id);
        stale.push_back(std::move(entry));
    }
    return stale;
}

json freshness_unknown(const GraphIndex& index) {
    json unknown = json::array();
    for (int node = 0; node < index.size(); ++node)
        if (index.kinds[static_cast<size_t>(node)] == NodeKind::solution &&
            !index.facts[static_cast<size_t>(node)].dated)
            unknown.push_back(node_ref(index, node));
    return unknown;
}

json cycles_of(const GraphIndex& index) {
    json cycles = json::array();
    // Each cycle is reported as its member ids, in the order support_cycles lists them.
    for (const auto& members : support_cycles(index)) {
        json ids = json::array();
        for (int node : members)
            ids.push_back(std::string(index.ids[static_cast<size_t>(node)]));
        cycles.push_back(json{{"node_ids", std::move(ids)}});
    }
    return cycles;
}

} // namespace

// A fresh index is built for each call. It holds views into `graph`, so the graph only has to live
// until the call returns.
json scan_gaps(const graph::GsnGraph& graph) {
    return scan_gaps(index_graph(graph));
}

json scan_gaps(const GraphIndex& index) {
    return json{{"claims_without_evidence", claims_without_evidence(index)},
                {"stale_evidence", stale_evidence(index)},
                {"freshness_unknown", freshness_unknown(index)},
                {"support_cycles", cycles_of(index)}};
}

} // namespace talvek::analysis
