// What a snapshot's stored outline keeps of each node and edge, gathered while the import reads
// its graph, so that the outline is built without reading the stored record a second time.
// Texts sit in one shared pool: far fewer allocations, and little memory beside the body.
#pragma once

#include "graph/gsn_graph.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::graph {

struct FactText {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
};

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
    FactText id, kind, source, target; // source and target: node ids
    std::uint8_t flags = 0;
};

struct OutlineFacts {
    std::vector<NodeFacts> nodes;
    std::vector<EdgeFacts> edges; // objects only, in list order
    std::string texts;

    // Adds `text` to the pool; kinds, which repeat, are given once.
    FactText keep(std::string_view text);
    FactText keep_kind(std::string_view kind);
    std::string_view text(FactText at) const {
        return std::string_view(texts).substr(at.at, at.length);
    }
    std::optional<std::string_view> text_if(std::uint8_t flags, FactFlag flag, FactText at) const {
        return flags & flag ? std::optional(text(at)) : std::nullopt;
    }

  private:
    std::vector<FactText> kinds_;
};

// Sets `flags`' revision bits and `value` from an integer as the records read it.
void set_revision(const Integer& revision, std::int64_t& value, std::uint8_t& flags);
std::optional<Integer> revision_of(std::int64_t value, std::uint8_t flags);

} // namespace talvek::graph
