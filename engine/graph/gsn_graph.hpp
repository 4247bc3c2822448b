// A GSN argument held as typed records: what imports validate, digest and store, and what the
// analyses walk. Members the engine does not know are kept as canonical text, so a graph's
// canonical form (and digest) is the same whether it arrived as text or comes from these records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvek::graph {

// A member kept as it came: its name and its value's canonical text. Kept sorted by name.
struct ExtraMember {
    std::string key;
    std::string canonical_value;
};
using ExtraMembers = std::vector<ExtraMember>;

// An integer as JSON reads it: above the signed 64-bit range it is an unsigned one.
struct Integer {
    std::int64_t value = 0;
    bool is_unsigned_above_signed = false; // `value` holds the bits of a uint64 past INT64_MAX

    bool operator==(const Integer& other) const {
        return value == other.value && is_unsigned_above_signed == other.is_unsigned_above_signed;
    }
    bool operator!=(const Integer& other) const { return !(*this == other); }
};

// Bounds are exact-rational texts ("97/100", "1").
struct Interval {
    std::optional<std::string> lower;
    std::optional<std::string> upper;
    ExtraMembers extra;
};

struct UncertainValue {
    std::optional<Interval> interval;
    std::optional<std::vector<Interval>> credal_set;
    std::optional<std::string> proof_status;
    ExtraMembers extra;
};

struct SourceReference {
    std::optional<std::string> system;
    std::optional<std::string> document_id;
    std::optional<std::string> document_revision;
    std::optional<std::string> locator;
    std::optional<std::string> external_id;
    ExtraMembers extra;
};

struct GsnNode {
    std::optional<std::string> id;
    std::optional<std::string> kind;
    std::optional<Integer> revision;
    std::optional<std::string> statement;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::vector<SourceReference>> sources;
    std::optional<UncertainValue> uncertain_value;
    ExtraMembers extra;
};

struct NodeReference {
    std::optional<std::string> node_id;
    std::optional<Integer> revision;
    ExtraMembers extra;
};

struct GsnEdge {
    std::optional<std::string> id;
    std::optional<std::string> kind;
    std::optional<Integer> revision;
    std::optional<NodeReference> source;
    std::optional<NodeReference> target;
    std::optional<std::vector<SourceReference>> sources;
    ExtraMembers extra;
};

struct GsnGraph {
    std::optional<std::string> schema_version;
    std::optional<std::string> graph_id;
    std::optional<Integer> revision;
    std::optional<std::vector<GsnNode>> nodes;
    std::optional<std::vector<GsnEdge>> edges;
    ExtraMembers extra;

    const std::vector<GsnNode>& node_list() const { return nodes ? *nodes : empty_nodes(); }
    const std::vector<GsnEdge>& edge_list() const { return edges ? *edges : empty_edges(); }

  private:
    static const std::vector<GsnNode>& empty_nodes();
    static const std::vector<GsnEdge>& empty_edges();
};

} // namespace talvek::graph
