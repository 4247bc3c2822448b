// What a snapshot's stored outline keeps of each node and edge, gathered while the import reads
// its graph, so that the outline is built without reading the stored record a second time.
// Gathered beside a body of tens of megabytes, so kept lean: texts sit in a pool of fixed-size
// blocks, which never copies itself to grow and gives its memory back whole. (The entries in
// deques instead of lists left the engine 26 MiB larger after ten imports, its many small
// blocks scattered among what stays.)
#pragma once

#include "graph/gsn_graph.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::graph {

// `at`: the pool block in its high bits, the place in that block in the low ones.
struct FactText {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
};

// What an outline tells apart among edge kinds.
enum class EdgeKind : std::uint8_t { none, supported_by, in_context_of, other };
EdgeKind edge_kind_of(std::string_view kind);

enum FactFlag : std::uint8_t {
    fact_has_kind = 1,
    fact_has_revision = 2, // a node's revision, an edge's target revision
    fact_revision_unsigned = 4,
    fact_dated = 8, // a node's source names a non-empty document revision
    fact_has_lower_bound = 16,
    fact_has_id = 32,
    fact_has_source = 64,
    fact_has_target = 128,
};

// One per node with a text id, in list order (as its node span).
struct NodeFacts {
    std::int64_t revision = 0;
    FactText kind;
    FactText lower_bound; // of its uncertain value's interval
    std::uint8_t flags = 0;
};

struct EdgeFacts {
    std::int64_t target_revision = 0;
    FactText id, source, target; // source and target: node ids
    EdgeKind kind = EdgeKind::none;
    std::uint8_t flags = 0;
};

struct OutlineFacts {
    std::vector<NodeFacts> nodes;
    std::vector<EdgeFacts> edges; // objects only, in list order
    bool overflowed = false;      // a text did not fit the pool: the facts are not whole

    // Adds `text` to the pool; node kinds, which repeat, are given once. Fails when the pool
    // cannot address it (some four gigabytes of texts).
    bool keep(std::string_view text, FactText& at);
    bool keep_kind(std::string_view kind, FactText& at);
    std::string_view text(FactText at) const;
    std::optional<std::string_view> text_if(std::uint8_t flags, FactFlag flag, FactText at) const {
        return flags & flag ? std::optional(text(at)) : std::nullopt;
    }

  private:
    std::vector<std::string> blocks_;
    std::vector<FactText> kinds_;
};

// Sets `flags`' revision bits and `value` from an integer as the records read it.
void set_revision(const Integer& revision, std::int64_t& value, std::uint8_t& flags);
std::optional<Integer> revision_of(std::int64_t value, std::uint8_t flags);

} // namespace talvek::graph
