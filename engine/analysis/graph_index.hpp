// A compact, read-only view of a GSN graph for the analyses: node kinds by position and the
// supported_by / in_context_of adjacency in CSR form. Tolerant of any records: nodes without an
// id and edges whose ends name no node are skipped, so every analysis sees a well-formed graph.
#pragma once

#include "graph/gsn_graph.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace talvek::analysis {

enum class NodeKind { goal, strategy, solution, context, assumption, justification, unknown };

NodeKind node_kind_of(std::string_view kind);
bool is_side_kind(NodeKind kind); // context, assumption, justification

// Adjacency lists of all nodes packed into one array; list i is [start[i], start[i + 1]).
struct Adjacency {
    std::vector<int> start;
    std::vector<int> items;

    int begin(int node) const { return start[static_cast<size_t>(node)]; }
    int end(int node) const { return start[static_cast<size_t>(node) + 1]; }
};

// What the gap scan and impact read of a node besides its kind, as views into the records (or
// the stored outline) the index was built from.
struct NodeFacts {
    std::optional<graph::Integer> revision;
    bool dated = false;                          // a source names a document revision
    std::optional<std::string_view> lower_bound; // of the declared interval
};

struct SupportEdge {
    int source;
    int target;
    std::optional<graph::Integer> referenced_revision; // the target end's revision
    std::optional<std::string_view> id;
};

// Node ids to positions: open addressing over one flat array, since id lookups for every edge
// end dominate indexing a large graph.
class IdTable {
  public:
    void reserve(size_t count);
    // False when the id is already present.
    bool insert(std::string_view id, int position, const std::vector<std::string_view>& ids);
    int find(std::string_view id, const std::vector<std::string_view>& ids) const; // -1 when absent
    bool empty() const { return used_ == 0; }

  private:
    struct Slot {
        uint64_t hash = 0;
        int position = -1;
    };
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

// Views into the graph's records: the index must not outlive the graph it was built from.
struct GraphIndex {
    // First node of each id, in graph order; empty when the index comes from a stored outline,
    // which keeps only the facts below.
    std::vector<const graph::GsnNode*> nodes;
    std::vector<std::string_view> ids;
    std::vector<NodeKind> kinds;
    std::vector<NodeFacts> facts;
    IdTable positions; // empty: ids are found by a scan (they are then distinct)

    // Only edges whose two ends name nodes of the graph take part.
    std::vector<SupportEdge> support_edges; // supported_by, in edge order
    Adjacency children;                     // supported_by: supported element -> its support
    Adjacency parents;                      // supported_by, reversed
    Adjacency contexts;                     // in_context_of: element -> attached context

    int size() const { return static_cast<int>(ids.size()); }
    int find(std::string_view id) const; // -1 when absent
};

GraphIndex index_graph(const graph::GsnGraph& graph);

// Packs (from, to) pairs into adjacency lists over `node_count` nodes, keeping their order.
Adjacency pack(int node_count, const std::vector<std::pair<int, int>>& pairs);

} // namespace talvek::analysis
