#include "analysis/layout.hpp"

#include <algorithm>
#include <limits>

namespace talvek::analysis {
namespace {

using namespace layout_metrics;

constexpr int no_depth = std::numeric_limits<int>::min();

struct Start {
    int node;
    int depth;
};

std::vector<int> root_claims(const GraphIndex& index) {
    std::vector<int> roots;
    for (int node = 0; node < index.size(); ++node)
        if (index.kinds[static_cast<size_t>(node)] == NodeKind::goal &&
            index.parents.begin(node) == index.parents.end(node))
            roots.push_back(node);
    if (!roots.empty())
        return roots;
    for (int node = 0; node < index.size(); ++node)
        if (index.parents.begin(node) == index.parents.end(node))
            roots.push_back(node);
    return roots;
}

// Where an unreached node starts its own walk; side nodes take depth 0 without one.
int unreached_start_depth(NodeKind kind) {
    if (kind == NodeKind::goal)
        return 0;
    if (kind == NodeKind::solution)
        return 3;
    return 1;
}

// Depth-first walks from the roots, then from every node still unreached: marks the edges that
// close a cycle (to a node on the current walk's stack) and collects the walks' start points.
class WalkPlanner {
  public:
    explicit WalkPlanner(const GraphIndex& index)
        : index_(index), state_(static_cast<size_t>(index.size()), fresh),
          back_edge_(index.children.items.size(), false) {}

    void plan(const std::vector<int>& roots) {
        for (int root : roots)
            if (state_[static_cast<size_t>(root)] == fresh)
                walk({root, 0});
        for (int node = 0; node < index_.size(); ++node) {
            const NodeKind kind = index_.kinds[static_cast<size_t>(node)];
            if (state_[static_cast<size_t>(node)] != fresh || is_side_kind(kind))
                continue;
            walk({node, unreached_start_depth(kind)});
        }
        // Side nodes no walk reached get no depth of their own, but cycles among them must still
        // be cut or the depth pass would wait on them forever.
        for (int node = 0; node < index_.size(); ++node)
            if (state_[static_cast<size_t>(node)] == fresh)
                walk({node, 0}, false);
    }

    const std::vector<Start>& starts() const { return starts_; }
    bool is_back_edge(int slot) const { return back_edge_[static_cast<size_t>(slot)]; }

  private:
    enum State : unsigned char { fresh, open, done };

    void walk(Start start, bool gives_depth = true) {
        if (gives_depth)
            starts_.push_back(start);
        std::vector<std::pair<int, int>> frames{{start.node, index_.children.begin(start.node)}};
        state_[static_cast<size_t>(start.node)] = open;
        while (!frames.empty()) {
            auto& [node, slot] = frames.back();
            if (slot == index_.children.end(node)) {
                state_[static_cast<size_t>(node)] = done;
                frames.pop_back();
                continue;
            }
            const int current = slot++;
            const int child = index_.children.items[static_cast<size_t>(current)];
            const State child_state = state_[static_cast<size_t>(child)];
            if (child_state == open)
                back_edge_[static_cast<size_t>(current)] = true;
            if (child_state != fresh)
                continue;
            state_[static_cast<size_t>(child)] = open;
            frames.emplace_back(child, index_.children.begin(child));
        }
    }

    const GraphIndex& index_;
    std::vector<State> state_;
    std::vector<bool> back_edge_;
    std::vector<Start> starts_;
};

// Longest path from the walk starts over the edges that remain once cycles are cut: the depth
// that repeated walks raising each node's depth would settle at.
std::vector<int> depths_of(const GraphIndex& index, const WalkPlanner& planner) {
    const auto count = static_cast<size_t>(index.size());
    std::vector<int> depth(count, no_depth);
    for (const Start& start : planner.starts())
        depth[static_cast<size_t>(start.node)] =
            std::max(depth[static_cast<size_t>(start.node)], start.depth);

    std::vector<int> pending(count, 0);
    for (int node = 0; node < index.size(); ++node)
        for (int slot = index.children.begin(node); slot < index.children.end(node); ++slot)
            if (!planner.is_back_edge(slot))
                ++pending[static_cast<size_t>(index.children.items[static_cast<size_t>(slot)])];
    std::vector<int> ready;
    for (int node = 0; node < index.size(); ++node)
        if (pending[static_cast<size_t>(node)] == 0)
            ready.push_back(node);
    while (!ready.empty()) {
        const int node = ready.back();
        ready.pop_back();
        for (int slot = index.children.begin(node); slot < index.children.end(node); ++slot) {
            if (planner.is_back_edge(slot))
                continue;
            const auto child = static_cast<size_t>(index.children.items[static_cast<size_t>(slot)]);
            if (depth[static_cast<size_t>(node)] != no_depth)
                depth[child] = std::max(depth[child], depth[static_cast<size_t>(node)] + 1);
            if (--pending[child] == 0)
                ready.push_back(static_cast<int>(child));
        }
    }
    for (int& d : depth)
        if (d == no_depth)
            d = 0; // side nodes no walk reached
    return depth;
}

double row_width(size_t cards) {
    return cards == 0 ? 0
                      : card_width * static_cast<double>(cards) +
                            horizontal_gap * static_cast<double>(cards - 1);
}

// The owner of a side node is the first node, in graph order, that lists it among its contexts.
std::vector<int> owners_of(const GraphIndex& index) {
    std::vector<int> owner(static_cast<size_t>(index.size()), -1);
    for (int node = 0; node < index.size(); ++node)
        for (int slot = index.contexts.begin(node); slot < index.contexts.end(node); ++slot) {
            const auto side = static_cast<size_t>(index.contexts.items[static_cast<size_t>(slot)]);
            if (owner[side] < 0)
                owner[side] = node;
        }
    return owner;
}

// Side nodes attached to each node, in graph order. A side node follows its owner when the owner
// is a tree node or a side node earlier in graph order that found a row itself; the rest are the
// layout's orphans.
std::vector<std::vector<int>> attach_side_nodes(const GraphIndex& index, ArgumentLayout& layout) {
    const auto count = static_cast<size_t>(index.size());
    const std::vector<int> owner = owners_of(index);
    std::vector<std::vector<int>> followers(count);
    std::vector<bool> in_row(count, false);
    for (int node = 0; node < index.size(); ++node) {
        if (!is_side_kind(index.kinds[static_cast<size_t>(node)])) {
            in_row[static_cast<size_t>(node)] = true;
            continue;
        }
        const int by = owner[static_cast<size_t>(node)];
        const bool placed = by >= 0 && (!is_side_kind(index.kinds[static_cast<size_t>(by)]) ||
                                        (by < node && in_row[static_cast<size_t>(by)]));
        if (!placed) {
            layout.orphans.push_back(node);
            continue;
        }
        in_row[static_cast<size_t>(node)] = true;
        followers[static_cast<size_t>(by)].push_back(node);
    }
    return followers;
}

// Rows by depth: each tree node, then its side nodes, each before the next with theirs.
std::vector<std::vector<int>> plan_rows(const GraphIndex& index, ArgumentLayout& layout) {
    const std::vector<std::vector<int>> followers = attach_side_nodes(index, layout);
    std::vector<std::vector<int>> rows;
    std::vector<int> stack;
    for (int node = 0; node < index.size(); ++node) {
        if (is_side_kind(index.kinds[static_cast<size_t>(node)]))
            continue;
        const auto depth = static_cast<size_t>(layout.depths[static_cast<size_t>(node)]);
        if (rows.size() <= depth)
            rows.resize(depth + 1);
        stack.push_back(node);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            rows[depth].push_back(at);
            const auto& next = followers[static_cast<size_t>(at)];
            stack.insert(stack.end(), next.rbegin(), next.rend());
        }
    }
    return rows;
}

void place_cards(const GraphIndex& index, ArgumentLayout& layout) {
    const std::vector<std::vector<int>> rows = plan_rows(index, layout);
    for (const auto& row : rows)
        layout.width = std::max(layout.width, row_width(row.size()));
    for (size_t depth = 0; depth < rows.size(); ++depth) {
        const double offset = (layout.width - row_width(rows[depth].size())) / 2;
        for (size_t i = 0; i < rows[depth].size(); ++i)
            layout.positions[static_cast<size_t>(rows[depth][i])] = {
                offset + column_pitch * static_cast<double>(i) + left_margin,
                row_pitch * static_cast<double>(depth) + top_margin};
    }
    for (size_t k = 0; k < layout.orphans.size(); ++k)
        layout.positions[static_cast<size_t>(layout.orphans[k])] = {
            layout.width + orphan_side_x_past_width,
            top_margin + row_pitch * static_cast<double>(k)};
}

} // namespace

ArgumentLayout compute_layout(const GraphIndex& index) {
    ArgumentLayout layout;
    layout.positions.assign(static_cast<size_t>(index.size()), CardPosition{100, 100});
    if (index.size() == 0)
        return layout;
    layout.roots = root_claims(index);
    WalkPlanner planner(index);
    planner.plan(layout.roots);
    layout.depths = depths_of(index, planner);
    place_cards(index, layout);
    return layout;
}

} // namespace talvek::analysis
