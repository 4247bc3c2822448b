/*
 * Packs a snapshot's resolved argument into a flat little-endian block and reads it back as a
 * GraphIndex whose ids and texts are views into that block. outline_of resolves facts against
 * spans the way index_graph would, then sizes the Writer from exact counts. It writes a 16-byte
 * header, fixed-size node, support and context entries, then one text pool. read_outline keeps the
 * bytes in the OutlinedArgument and decode fills its index from them, so the index is only usable
 * while that object lives. node_text reads a node's record span straight from the block rather
 * than from the index.
 */
#include "analysis/argument_outline.hpp"

#include "core/fresh_memory.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace talvek::analysis {
namespace {

// Fixed-size entries, then one pool of texts. Integers are little-endian.
constexpr std::string_view kMagic{"TVO\x01", 4};
// Header: the four magic bytes, then the node, support and context counts, four bytes each, at
// offsets 4, 8 and 12.
constexpr std::size_t kHeaderSize = 16;
// Node entry: id text (pool offset, length) at 0, span begin (8 bytes) at 8, span length (4) at
// 16, kind at 20, flags at 21, two zero bytes, revision bits (8) at 24, lower bound text at 32.
constexpr std::size_t kNodeSize = 40;
// Support entry: source and target positions (4 each), flags at 8, three zero bytes, revision bits
// at 12, edge id text at 20, four zero bytes at 28.
constexpr std::size_t kSupportSize = 32;
// Context entry: source and target positions, four bytes each.
constexpr std::size_t kContextSize = 8;

// Bits of the single flag byte that each node and support entry carries; has_revision and
// revision_unsigned are used by both entry kinds.
enum Flag : std::uint8_t {
    has_revision = 1,
    revision_unsigned = 2,
    dated = 4,
    has_lower_bound = 8,
    has_id = 16,
};

class Writer {
  public:
    // Room for the fixed entries and the texts, so that neither buffer grows on the way.
    Writer(std::size_t fixed, std::size_t texts) {
        // fixed + texts is the whole output, since finish appends the pool to out_; encode
        // computes both from the same counts, so neither string reallocates.
        out_.reserve(fixed + texts);
        populate_for_writing(out_.data(), out_.capacity());
        pool_.reserve(texts);
    }
    void number(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out_.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    // Appends `text` to the pool and writes where it lies there.
    void text(std::string_view text) {
        // The offset is relative to the pool's start, not the block's, and decode adds pool_at to
        // it. Two texts "G1" and "S1" get offsets 0 and 2, each with length 2.
        number(pool_.size(), 4);
        number(text.size(), 4);
        pool_.append(text);
    }
    // Flags, `pad` zero bytes, then the revision's bits.
    void revision(const std::optional<graph::Integer>& revision, std::uint8_t flags, int pad) {
        if (revision)
            flags |= has_revision | (revision->is_unsigned_above_signed ? revision_unsigned : 0);
        number(flags, 1);
        number(0, pad);
        // The revision's signed value is stored as its 64-bit two's-complement bits;
        // revision_unsigned records how to read them back.
        number(revision ? static_cast<std::uint64_t>(revision->value) : 0, 8);
    }
    // out_ is moved from, so finish must be the Writer's last use.
    std::string finish() { return std::move(out_.append(pool_)); }

  private:
    std::string out_;
    std::string pool_;
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t number(std::size_t at, int bytes) const {
        std::uint64_t value = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(&value, bytes_.data() + at, static_cast<std::size_t>(bytes));
        return value;
#endif
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at + i]))
                     << (8 * i);
        return value;
    }

  private:
    std::string_view bytes_;
};

// nodes[k] is the fact and span position of index position k; support[k] pairs with
// index.support_edges[k], because both are pushed together.
struct Resolved {
    std::vector<std::size_t> nodes; // positions in the facts and spans
    GraphIndex index;               // ids view into the spans
    std::vector<const graph::EdgeFacts*> support;
    std::vector<std::pair<int, int>> context;
};

int end_node(const GraphIndex& index, const graph::OutlineFacts& facts, std::uint8_t flags,
             graph::FactFlag flag, graph::FactText id) {
    // Gives -1 when the edge carries no such end; otherwise it gives whatever index.find returns,
    // and resolve treats a negative result as missing.
    return flags & flag ? index.find(facts.text(id)) : -1;
}

// The same nodes and edges, in the same order, as index_graph takes from the graph's records.
Resolved resolve(const graph::OutlineFacts& facts, const std::vector<graph::NodeSpan>& spans) {
    Resolved out;
    out.index.positions.reserve(spans.size());
    // Sized once: grown entry by entry, each growth copied them into pages faulted in afresh.
    out.nodes.reserve(spans.size());
    out.index.ids.reserve(spans.size());
    out.support.reserve(facts.edges.size());
    out.index.support_edges.reserve(facts.edges.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::string_view id = spans[i].id;
        // When insert refuses the id, the span is left out. Later positions stay dense, and
        // out.nodes maps each index position back to its span.
        if (!out.index.positions.insert(id, out.index.size(), out.index.ids))
            continue;
        out.nodes.push_back(i);
        out.index.ids.push_back(id);
    }
    // Only supported_by and in_context_of edges whose two ends are both among the kept nodes
    // survive; any other kind, or a dangling end, is dropped.
    for (const graph::EdgeFacts& edge : facts.edges) {
        if (edge.kind != graph::EdgeKind::supported_by &&
            edge.kind != graph::EdgeKind::in_context_of)
            continue;
        const int source =
            end_node(out.index, facts, edge.flags, graph::fact_has_source, edge.source);
        const int target =
            end_node(out.index, facts, edge.flags, graph::fact_has_target, edge.target);
        if (source < 0 || target < 0)
            continue;
        if (edge.kind == graph::EdgeKind::supported_by) {
            out.support.push_back(&edge);
            out.index.support_edges.push_back({source, target,
                                               graph::revision_of(edge.target_revision, edge.flags),
                                               std::nullopt});
        } else {
            out.context.emplace_back(source, target);
        }
    }
    return out;
}

std::size_t text_bytes(const Resolved& resolved, const graph::OutlineFacts& facts,
                       const std::vector<graph::NodeSpan>& spans) {
    std::size_t bytes = 0;
    // This is exactly the space the pool will need: each kept node's id and lower bound, plus each
    // support edge's id. It matches the texts encode writes, and empty texts add nothing.
    for (const std::size_t i : resolved.nodes)
        bytes += spans[i].id.size() + (facts.nodes[i].flags & graph::fact_has_lower_bound
                                           ? facts.nodes[i].lower_bound.length
                                           : 0);
    for (const graph::EdgeFacts* edge : resolved.support)
        bytes += edge->flags & graph::fact_has_id ? edge->id.length : 0;
    return bytes;
}

void encode_node(Writer& out, const graph::OutlineFacts& facts, const graph::NodeSpan& span,
                 const graph::NodeFacts& node) {
    out.text(span.id);
    out.number(span.begin, 8);
    out.number(span.end - span.begin, 4);
    const auto kind = facts.text_if(node.flags, graph::fact_has_kind, node.kind);
    out.number(static_cast<std::uint8_t>(kind ? node_kind_of(*kind) : NodeKind::unknown), 1);
    const auto lower = facts.text_if(node.flags, graph::fact_has_lower_bound, node.lower_bound);
    out.revision(graph::revision_of(node.revision, node.flags),
                 static_cast<std::uint8_t>((node.flags & graph::fact_dated ? dated : 0) |
                                           (lower ? has_lower_bound : 0)),
                 2);
    out.text(lower.value_or(std::string_view()));
}

std::string encode(const Resolved& resolved, const graph::OutlineFacts& facts,
                   const std::vector<graph::NodeSpan>& spans) {
    // Example: 2 nodes, 1 support and 1 context need 16 + 80 + 32 + 8 = 136 fixed bytes before the
    // pool.
    Writer out(kHeaderSize + resolved.nodes.size() * kNodeSize +
                   resolved.support.size() * kSupportSize + resolved.context.size() * kContextSize,
               text_bytes(resolved, facts, spans));
    for (char c : kMagic)
        out.number(static_cast<unsigned char>(c), 1);
    out.number(resolved.nodes.size(), 4);
    out.number(resolved.support.size(), 4);
    out.number(resolved.context.size(), 4);
    for (const std::size_t i : resolved.nodes)
        encode_node(out, facts, spans[i], facts.nodes[i]);
    for (std::size_t i = 0; i < resolved.support.size(); ++i) {
        const SupportEdge& edge = resolved.index.support_edges[i];
        const graph::EdgeFacts& facts_of = *resolved.support[i];
        out.number(static_cast<std::uint32_t>(edge.source), 4);
        out.number(static_cast<std::uint32_t>(edge.target), 4);
        // Three pad bytes after the flag keep the revision at offset 12 and the id text at 20.
        out.revision(edge.referenced_revision, facts_of.flags & graph::fact_has_id ? has_id : 0, 3);
        out.text(facts.text_if(facts_of.flags, graph::fact_has_id, facts_of.id)
                     .value_or(std::string_view()));
        // Zero fill up to the 32-byte entry size.
        out.number(0, 4);
    }
    for (const auto& [source, target] : resolved.context) {
        out.number(static_cast<std::uint32_t>(source), 4);
        out.number(static_cast<std::uint32_t>(target), 4);
    }
    return out.finish();
}

std::optional<graph::Integer> revision_of(std::uint64_t flags, std::uint64_t value) {
    if (!(flags & has_revision))
        return std::nullopt;
    return graph::Integer{static_cast<std::int64_t>(value), (flags & revision_unsigned) != 0};
}

// Decodes into `out`; false at the first entry that does not fit the block.
bool decode(OutlinedArgument& out) {
    const std::string_view bytes = out.bytes;
    // Anything shorter than a header, or without the magic, is not an outline.
    if (bytes.size() < kHeaderSize || bytes.substr(0, 4) != kMagic)
        return false;
    const Reader in(bytes);
    const std::size_t nodes = in.number(4, 4), supports = in.number(8, 4),
                      contexts = in.number(12, 4);
    const std::size_t pool_at =
        kHeaderSize + nodes * kNodeSize + supports * kSupportSize + contexts * kContextSize;
    // All fixed entries must end before the end of the block, which keeps every fixed read below
    // in bounds; only text offsets still need their own check against the pool.
    if (pool_at > bytes.size())
        return false;
    const std::string_view pool = bytes.substr(pool_at);
    auto text = [&](std::size_t at, std::string_view& view) {
        const std::size_t begin = in.number(at, 4), length = in.number(at + 4, 4);
        // Written as length > size - begin, after checking begin <= size, so the sum cannot
        // overflow.
        if (begin > pool.size() || length > pool.size() - begin)
            return false;
        view = pool.substr(begin, length);
        return true;
    };
    GraphIndex& index = out.index;
    reserve_populated(index.ids, nodes);
    reserve_populated(index.facts, nodes);
    index.kinds.reserve(nodes);
    for (std::size_t i = 0, at = kHeaderSize; i < nodes; ++i, at += kNodeSize) {
        const std::uint64_t kind = in.number(at + 20, 1), flags = in.number(at + 21, 1);
        std::string_view id, lower;
        if (!text(at, id) || !text(at + 32, lower) ||
            kind > static_cast<std::uint64_t>(NodeKind::unknown))
            return false;
        index.ids.push_back(id);
        index.kinds.push_back(static_cast<NodeKind>(kind));
        index.facts.push_back(
            {revision_of(flags, in.number(at + 24, 8)), (flags & dated) != 0,
             flags & has_lower_bound ? std::optional<std::string_view>(lower) : std::nullopt});
    }
    std::vector<std::pair<int, int>> pairs;
    // One vector holds the support pairs and, after clear, the context pairs, so it is sized for
    // the larger of the two.
    reserve_populated(pairs, std::max(supports, contexts));
    const auto node_at = [&](std::size_t at, int& node) {
        node = static_cast<int>(in.number(at, 4));
        // Positions are read as 32-bit values; anything not below the node count fails the decode,
        // including values that become negative as int.
        return node >= 0 && static_cast<std::size_t>(node) < nodes;
    };
    // Support entries start right after the last node entry, and context entries right after the
    // last support entry, so at carries on across both loops.
    std::size_t at = kHeaderSize + nodes * kNodeSize;
    reserve_populated(index.support_edges, supports);
    for (std::size_t i = 0; i < supports; ++i, at += kSupportSize) {
        SupportEdge edge{};
        std::string_view id;
        const std::uint64_t flags = in.number(at + 8, 1);
        if (!node_at(at, edge.source) || !node_at(at + 4, edge.target) || !text(at + 20, id))
            return false;
        edge.referenced_revision = revision_of(flags, in.number(at + 12, 8));
        if (flags & has_id)
            edge.id = id;
        index.support_edges.push_back(edge);
        pairs.emplace_back(edge.source, edge.target);
    }
    // children is packed from (source, target) pairs; swapping every pair in place gives (target,
    // source) for parents without a second list.
    index.children = pack(index.size(), pairs);
    for (auto& [from, to] : pairs)
        std::swap(from, to);
    index.parents = pack(index.size(), pairs);
    pairs.clear();
    for (std::size_t i = 0; i < contexts; ++i, at += kContextSize) {
        int source = 0, target = 0;
        if (!node_at(at, source) || !node_at(at + 4, target))
            return false;
        pairs.emplace_back(source, target);
    }
    index.contexts = pack(index.size(), pairs);
    return true;
}

} // namespace

Result<std::string> outline_of(const graph::OutlineFacts& facts,
                               const std::vector<graph::NodeSpan>& node_spans) {
    // One span per node fact is required because resolve and encode index both by the same
    // position.
    if (facts.nodes.size() != node_spans.size())
        return Error{ErrorCode::invalid_input, "the outline facts do not match the node spans"};
    if (facts.overflowed)
        return Error{ErrorCode::invalid_input, "the graph's texts are too long to outline"};
    return encode(resolve(facts, node_spans), facts, node_spans);
}

TextSpan OutlinedArgument::node_text(int node) const {
    const Reader in(bytes);
    // No bounds check here: node must be a position of this outline's index, and decode has
    // already checked that those entries fit the block.
    const std::size_t at = kHeaderSize + static_cast<std::size_t>(node) * kNodeSize;
    return {in.number(at + 8, 8), in.number(at + 16, 4)};
}

std::shared_ptr<const OutlinedArgument> read_outline(std::string bytes) {
    auto outline = std::make_shared<OutlinedArgument>();
    outline->bytes = std::move(bytes);
    // On a failed decode, the partly filled outline is discarded along with its bytes.
    if (!decode(*outline))
        return nullptr;
    return outline;
}

} // namespace talvek::analysis
