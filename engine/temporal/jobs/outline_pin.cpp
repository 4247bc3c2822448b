/*
 * Pins a solution node through a snapshot's stored outline: the node is found in the outline's
 * index, its revision is derived as a walk over the record would read it, and both go to
 * pin_problem for the checks. Only when those pass is the node's own text span read from the
 * record and hashed. consumers_of then walks parent links upward from the node and returns the
 * goals found, in index order.
 */
#include "temporal/jobs/outline_pin.hpp"

#include "common/digest.hpp"

namespace talvek::temporal {
namespace {

using analysis::GraphIndex;
using analysis::NodeKind;

// Revisions as a walk over the record reads them: none, or one that is not an integer, is 1;
// one past the signed range matches no revision.
std::optional<std::int64_t> pinned_revision(const std::optional<graph::Integer>& revision) {
    // A node with no revision counts as 1, the same default the record walk uses.
    if (!revision)
        return 1;
    // A value past the signed range stays unmatched, since no signed request can equal it.
    if (revision->is_unsigned_above_signed)
        return std::nullopt;
    return revision->value;
}

// A revision that is never the requested one: 0 gives 1, and 5 gives 0. pin_in_outline uses it so
// that an unmatched revision always fails the revision check.
std::int64_t other_than(std::int64_t revision) {
    return revision == 0 ? 1 : 0;
}

// Goals above `node` over supported_by, in graph order; the node itself is not its own consumer.
std::vector<std::string> consumers_of(const GraphIndex& index, int node) {
    std::vector<bool> above(static_cast<std::size_t>(index.size()), false);
    // Depth-first over parent links. Each parent is marked before it is pushed, so each is visited
    // once and a cycle still ends.
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        for (int i = index.parents.begin(at); i < index.parents.end(at); ++i) {
            const int parent = index.parents.items[static_cast<std::size_t>(i)];
            // The start node is skipped so that a cycle leading back to it does not list it as its
            // own consumer.
            if (parent == node || above[static_cast<std::size_t>(parent)])
                continue;
            above[static_cast<std::size_t>(parent)] = true;
            pending.push_back(parent);
        }
    }
    std::vector<std::string> goals;
    // A second pass in index order gives graph order, not the order the walk found the nodes in.
    for (int i = 0; i < index.size(); ++i)
        if (above[static_cast<std::size_t>(i)] &&
            index.kinds[static_cast<std::size_t>(i)] == NodeKind::goal)
            goals.emplace_back(index.ids[static_cast<std::size_t>(i)]);
    return goals;
}

} // namespace

std::optional<std::variant<PinnedSolution, graph::Issue>>
pin_in_outline(const analysis::OutlinedArgument& outline, const RecordPart& read_part,
               const std::string& node_id, std::int64_t revision) {
    const GraphIndex& index = outline.index;
    const int node = index.find(node_id);
    // The kind is "solution" or empty, and no pointer is passed when the id is missing, so
    // pin_problem can tell an unknown id from a node of another kind.
    const std::string_view kind =
        node >= 0 && index.kinds[static_cast<std::size_t>(node)] == NodeKind::solution ? "solution"
                                                                                       : "";
    const auto node_revision =
        node >= 0 ? pinned_revision(index.facts[static_cast<std::size_t>(node)].revision)
                  : std::optional<std::int64_t>(1);
    if (auto problem = pin_problem(node_id, revision, node >= 0 ? &kind : nullptr,
                                   node_revision.value_or(other_than(revision))))
        return std::move(*problem);
    // The text is read only after the checks pass, so a refused pin costs no record read.
    const analysis::TextSpan span = outline.node_text(node);
    const auto text = read_part(span.begin, span.length);
    // A failed read gives nothing, and the caller then falls back to walking the whole record.
    if (!text)
        return std::nullopt;
    PinnedSolution pinned;
    pinned.node_digest = sha256_hex(*text);
    pinned.consumers = consumers_of(index, node);
    return pinned;
}

} // namespace talvek::temporal
