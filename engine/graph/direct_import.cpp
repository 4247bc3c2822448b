/*
 * Reads an import request body in one pass and writes the canonical text of its graph into out,
 * checking it as it goes, so a large import needs no parse tree. ImportReader walks the envelope,
 * then the graph object, its node and edge lists, and their nested references, sources and
 * intervals. Along the way it records each node's byte span in the output, the declared sources
 * and the outline facts. Any refusal makes read_import_directly cut out back to where it started
 * and return nothing.
 */
#include "graph/direct_import.hpp"

#include "common/canonical_json.hpp"
#include "common/json_input.hpp"
#include "common/rational.hpp"
#include "graph/canonical_scanner.hpp"
#include "graph/graph_validation.hpp"

#include <cstdint>
#include <functional>
#include <simdjson.h>
#include <string_view>
#include <utility>
#include <vector>

namespace talvek::graph {
namespace {

// Well inside the full parser's nesting limit, so that a body it would refuse as too deep is
// never taken here.
constexpr std::size_t kDepth = kMaxJsonDepth - 8;

// Whether the `count` ids given by `id_at(i)` differ. One open-addressed table of places: a
// hash per id, where sorting places compared ids some 17 times each (50k-node import: 7 % of
// the engine's time, mostly in memcmp).
template <typename IdAt> bool distinct(std::size_t count, IdAt id_at) {
    // The table holds at least twice as many slots as ids, in a power of two of at least 16. The
    // mask then replaces a modulo, and probing always finds a free slot. Example: 20 ids give 64
    // slots.
    std::size_t size = 16;
    while (size < count * 2)
        size <<= 1;
    std::vector<std::uint32_t> places(size, 0); // a place + 1; 0: free
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view id = id_at(i);
        std::size_t slot = std::hash<std::string_view>{}(id)&mask;
        // Linear probing: an occupied slot whose id equals this one means a repeat; the loop stops
        // at the first free slot.
        for (; places[slot] != 0; slot = (slot + 1) & mask)
            if (std::string_view(id_at(places[slot] - 1)) == id)
                return false;
        // Places are stored as i + 1 in 32 bits, which is why the lists are capped below
        // UINT32_MAX.
        places[slot] = static_cast<std::uint32_t>(i + 1);
    }
    return true;
}

// Each reader below accepts exactly what validate_graph accepts at its place, and refuses at
// the first thing it would report.
class ImportReader {
  public:
    ImportReader(CanonicalScanner& s, std::string_view default_schema)
        : s_(s), default_schema_(default_schema) {}

    // Only the graph member's text stays in the output; every other envelope member is read and
    // then cut away. expected_revision must be an integer of at least 1 and appear once, as must
    // graph, and nothing may follow the envelope.
    bool read(DirectImport& result) {
        std::optional<std::int64_t> expected;
        bool has_graph = false;
        const auto on_member = [&](std::string_view key) {
            if (key == "graph")
                return !std::exchange(has_graph, true) && graph();
            const std::size_t mark = s_.out().size();
            std::int64_t revision = 0;
            const bool read = key == "expected_revision"
                                  ? !expected && s_.integer(revision) && revision >= 1
                                  : s_.any();
            if (key == "expected_revision")
                expected = revision;
            s_.out().resize(mark); // only the graph is written
            return read;
        };
        if (!s_.envelope(on_member) || !has_graph || !expected || !s_.at_end())
            return false;
        result.expected_revision = *expected;
        result.nodes = std::move(spans_);
        result.sources = all_sources();
        result.outline = std::move(facts_);
        return true;
    }

  private:
    // The graph object needs both nodes and edges. schema_version is added from the default when
    // it is absent. Other members are checked only as far as the readers below go, or passed
    // through any.
    bool graph() {
        bool schema = false, nodes = false, edges = false;
        std::size_t nodes_at = 0;
        const auto on_member = [&](std::string_view key) {
            if (key == "schema_version")
                return schema = true, schema_version();
            if (key == "graph_id")
                return plain_text();
            if (key == "revision")
                return plain_integer();
            if (key == "nodes")
                return nodes = true, nodes_at = s_.member_begin(), node_list();
            if (key == "edges")
                return edges = true, edge_list();
            return s_.any();
        };
        const auto finish = [&] {
            if (!schema && !default_schema_.empty())
                s_.add_text_member("schema_version", default_schema_);
            return nodes && edges;
        };
        std::vector<CanonicalScanner::Member> placed;
        if (!s_.object(on_member, finish, &placed))
            return false;
        // The spans were taken from where the node list was read; members may have moved since.
        for (const auto& member : placed)
            if (member.key == "nodes")
                for (NodeSpan& span : spans_) {
                    // Shifts each span by how far the nodes member moved; if it moved earlier, the
                    // unsigned difference wraps and the sum still comes out right. Example: nodes
                    // read at 40 and placed at 12 moves a span [50,90) to [22,62).
                    span.begin += member.begin - nodes_at;
                    span.end += member.begin - nodes_at;
                }
        return true;
    }

    bool schema_version() {
        const std::size_t at = s_.out().size();
        std::string_view version;
        if (!s_.text(version))
            return false;
        // An empty version is rewritten as the default, replacing the text just written:
        // "schema_version":"" gets the default schema's canonical text.
        if (version.empty() && !default_schema_.empty()) {
            s_.out().resize(at);
            append_canonical_text(default_schema_, s_.out());
        }
        return true;
    }

    bool node_list() {
        const bool read = s_.array([&] {
            // Each node's span covers its canonical object text in out, as it lies in the list
            // when read.
            const std::size_t begin = s_.out().size();
            std::string_view id;
            NodeFacts facts;
            if (!node(id, facts))
                return false;
            spans_.push_back({std::string(id), begin, s_.out().size()});
            facts_.nodes.push_back(facts);
            return true;
        });
        // A repeated node id refuses the whole import.
        return read && spans_.size() < UINT32_MAX &&
               distinct(spans_.size(),
                        [&](std::size_t i) -> const std::string& { return spans_[i].id; });
    }

    bool edge_list() {
        const bool read = s_.array([&] {
            std::string_view id;
            EdgeFacts facts;
            if (!edge(id, facts))
                return false;
            facts_.edges.push_back(facts);
            return true;
        });
        // Edge ids are compared through the facts' pool, where kept put them.
        return read && facts_.edges.size() < UINT32_MAX &&
               distinct(facts_.edges.size(),
                        [&](std::size_t i) { return facts_.text(facts_.edges[i].id); });
    }

    // A node needs id and kind. Statement, title and description must be texts. A node's sources
    // mark its facts as dated when any names a non-empty document revision.
    bool node(std::string_view& id, NodeFacts& facts) {
        bool has_id = false, has_kind = false;
        const auto on_member = [&](std::string_view key) {
            if (key == "id")
                return has_id = true, id_text(id);
            if (key == "kind")
                return has_kind = true, node_kind(facts.kind, facts.flags);
            if (key == "revision")
                return revision(facts.revision, facts.flags);
            if (key == "statement" || key == "title" || key == "description")
                return plain_text();
            if (key == "sources")
                return source_list(node_sources_, &facts.flags);
            if (key == "uncertain_value")
                return uncertain_value(facts);
            return s_.any();
        };
        return s_.object(on_member, [&] { return has_id && has_kind; });
    }

    bool edge(std::string_view& id, EdgeFacts& facts) {
        bool has_id = false, has_kind = false, has_source = false, has_target = false;
        std::int64_t source_revision = 0; // not kept
        std::uint8_t source_flags = 0;
        const auto on_member = [&](std::string_view key) {
            if (key == "id")
                return has_id = true, id_text(id) && kept(id, facts.id, facts.flags, fact_has_id);
            if (key == "kind")
                return has_kind = true, edge_kind(facts.kind);
            if (key == "revision")
                return plain_integer();
            // A source reference's revision goes to scratch values; the target's lands in the edge
            // facts and their flags.
            if (key == "source")
                return has_source = true, node_ref(facts.source, facts.flags, fact_has_source,
                                                   source_revision, source_flags);
            if (key == "target")
                return has_target = true, node_ref(facts.target, facts.flags, fact_has_target,
                                                   facts.target_revision, facts.flags);
            if (key == "sources")
                return source_list(edge_sources_, nullptr);
            return s_.any();
        };
        return s_.object(on_member, [&] { return has_id && has_kind && has_source && has_target; });
    }

    // `revision_flags` takes the reference's revision; a source's goes to a scratch byte.
    bool node_ref(FactText& node, std::uint8_t& flags, FactFlag flag, std::int64_t& revision_value,
                  std::uint8_t& revision_flags) {
        bool has_node_id = false;
        const auto on_member = [&](std::string_view key) {
            std::string_view node_id;
            if (key == "node_id")
                return has_node_id = true, id_text(node_id) && kept(node_id, node, flags, flag);
            if (key == "revision")
                return revision(revision_value, revision_flags);
            return s_.any();
        };
        return s_.object(on_member, [&] { return has_node_id; });
    }

    // `dated`, when given, takes whether a source names a non-empty document revision.
    bool source_list(DeclaredSourceList& list, std::uint8_t* dated) {
        return s_.array([&] { return source(list, dated); });
    }

    bool source(DeclaredSourceList& list, std::uint8_t* dated) {
        // The two texts are copied, as a decoded view lasts only until the next text is read.
        std::optional<std::string> system, document;
        const auto on_member = [&](std::string_view key) {
            if (key == "system" || key == "document_id") {
                std::string_view value;
                if (!s_.text(value))
                    return false;
                (key == "system" ? system : document) = std::string(value);
                return true;
            }
            if (key == "document_revision" && dated) {
                std::string_view revision;
                if (!s_.text(revision))
                    return false;
                *dated |= revision.empty() ? 0 : fact_dated;
                return true;
            }
            if (key == "document_revision" || key == "locator" || key == "external_id")
                return plain_text();
            return s_.any();
        };
        // A reference lacking system or document_id is read but declares no source.
        return s_.object(on_member, [&] {
            if (system && document)
                list.add(*system, *document);
            return true;
        });
    }

    bool uncertain_value(NodeFacts& facts) {
        bool has_interval = false;
        const auto on_member = [&](std::string_view key) {
            if (key == "interval")
                return has_interval = true, interval(&facts);
            // Each credal set item is checked as an interval, but none of its bounds are kept.
            if (key == "credal_set")
                return s_.array([&] { return interval(nullptr); });
            if (key == "proof_status")
                return text_in(is_proof_status);
            return s_.any();
        };
        return s_.object(on_member, [&] { return has_interval; });
    }

    // `facts`, when given, takes the lower bound's text.
    bool interval(NodeFacts* facts) {
        // Bounds arrive as texts, are parsed as exact rationals and must satisfy lower <= upper,
        // and both are required. With facts given, the lower bound's text is kept before parsing.
        std::optional<mpq_class> lower, upper;
        const auto on_member = [&](std::string_view key) {
            if (key != "lower" && key != "upper")
                return s_.any();
            std::string_view text;
            if (!s_.text(text))
                return false;
            if (key == "lower" && facts &&
                !kept(text, facts->lower_bound, facts->flags, fact_has_lower_bound))
                return false;
            auto bound = parse_rational(text);
            if (!bound)
                return false;
            (key == "lower" ? lower : upper) = std::move(*bound);
            return true;
        };
        return s_.object(on_member, [&] { return lower && upper && *lower <= *upper; });
    }

    bool id_text(std::string_view& id) {
        if (!s_.text(id) || id.empty())
            return false;
        // Kept so the id's view survives later texts; an empty id refuses.
        id = s_.keep(id);
        return true;
    }

    bool text_in(bool (*allowed)(std::string_view)) {
        std::string_view value;
        return s_.text(value) && allowed(value);
    }

    bool node_kind(FactText& kind, std::uint8_t& flags) {
        std::string_view value;
        // Refuses on an unknown kind or when the facts' pool does not take it.
        if (!s_.text(value) || !is_node_kind(value) || !facts_.keep_kind(value, kind))
            return false;
        flags |= fact_has_kind;
        return true;
    }

    bool edge_kind(EdgeKind& kind) {
        std::string_view value;
        if (!s_.text(value) || !is_edge_kind(value))
            return false;
        kind = edge_kind_of(value);
        return true;
    }

    bool revision(std::int64_t& value, std::uint8_t& flags) {
        std::int64_t read = 0;
        if (!s_.integer(read))
            return false;
        set_revision(Integer{read, false}, value, flags);
        return true;
    }

    // Puts `text` in the facts' pool.
    bool kept(std::string_view text, FactText& at, std::uint8_t& flags, FactFlag flag) {
        // When the pool does not take the text, the member being read fails.
        if (!facts_.keep(text, at))
            return false;
        flags |= flag;
        return true;
    }

    bool plain_text() {
        std::string_view ignored;
        return s_.text(ignored);
    }

    bool plain_integer() {
        std::int64_t ignored = 0;
        return s_.integer(ignored);
    }

    // Node sources first, then edge sources, as declared_sources lists them.
    std::vector<DeclaredSource> all_sources() {
        node_sources_.append(std::move(edge_sources_));
        return node_sources_.take();
    }

    CanonicalScanner& s_;
    std::string_view default_schema_;
    std::vector<NodeSpan> spans_;
    DeclaredSourceList node_sources_, edge_sources_;
    OutlineFacts facts_;
};

} // namespace

std::optional<DirectImport> read_import_directly(std::string_view body, std::string& out,
                                                 std::string_view default_schema_version) {
    // Invalid UTF-8 refuses before anything is written, as the scanner copies text bytes as they
    // stand.
    if (!simdjson::validate_utf8(body.data(), body.size()))
        return std::nullopt;
    // out may already hold text; only what this call adds is cut on refusal.
    const std::size_t start = out.size();
    CanonicalScanner scanner(body, out, kDepth);
    DirectImport result;
    if (!ImportReader(scanner, default_schema_version).read(result)) {
        out.resize(start);
        return std::nullopt;
    }
    return result;
}

} // namespace talvek::graph
