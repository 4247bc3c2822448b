/*
 * Finds the strongly connected components of the children adjacency in the GraphIndex and reports
 * those that form cycles. ComponentFinder runs Tarjan's algorithm from each unvisited node in
 * index order, keeping its own frame stack instead of recursing, and labels every node with the
 * number of its component in the order the components close. support_cycles counts the members of
 * each component and keeps a component if it has two or more nodes or its single node lists itself
 * as a child.
 */
#include "analysis/support_cycles.hpp"

#include <algorithm>

namespace talvek::analysis {
namespace {

constexpr int unvisited = -1;

struct Frame {
    int node;
    int next_child; // position in the children array
};

// Tarjan's algorithm with an explicit call stack.
class ComponentFinder {
  public:
    explicit ComponentFinder(const GraphIndex& index)
        : index_(index), order_(static_cast<size_t>(index.size()), unvisited),
          low_(static_cast<size_t>(index.size()), 0),
          component_(static_cast<size_t>(index.size()), unvisited),
          on_stack_(static_cast<size_t>(index.size()), false) {}

    // The labels are moved out of component_, so the finder does not keep them after this returns.
    std::vector<int> run() {
        for (int node = 0; node < index_.size(); ++node)
            if (order_[static_cast<size_t>(node)] == unvisited)
                visit(node);
        return std::move(component_);
    }

  private:
    void enter(int node) {
        // order_ is the discovery number; low_ starts equal to it and drops to the smallest
        // discovery number reachable through nodes still on stack_.
        order_[static_cast<size_t>(node)] = low_[static_cast<size_t>(node)] = counter_++;
        stack_.push_back(node);
        on_stack_[static_cast<size_t>(node)] = true;
        frames_.push_back({node, index_.children.begin(node)});
    }

    void visit(int root) {
        enter(root);
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            const auto node = static_cast<size_t>(frame.node);
            if (frame.next_child < index_.children.end(frame.node)) {
                const int child = index_.children.items[static_cast<size_t>(frame.next_child++)];
                const auto c = static_cast<size_t>(child);
                // A child already closed into a component is neither unvisited nor on the stack,
                // so an edge into a finished component does not lower low_ and cannot merge the
                // two.
                if (order_[c] == unvisited) {
                    enter(child); // invalidates frame
                } else if (on_stack_[c]) {
                    low_[node] = std::min(low_[node], order_[c]);
                }
                continue;
            }
            // A node whose low still equals its own number roots a component made of it and
            // everything above it on stack_; for edges A to B and B to A, B takes low 0 from A,
            // and A closes {B, A} as component 0.
            if (low_[node] == order_[node])
                close_component(frame.node);
            frames_.pop_back();
            if (!frames_.empty()) {
                const auto parent = static_cast<size_t>(frames_.back().node);
                // The parent absorbs the finished child's low here, where a recursive version
                // would do so on return.
                low_[parent] = std::min(low_[parent], low_[node]);
            }
        }
    }

    void close_component(int root) {
        int member;
        do {
            member = stack_.back();
            stack_.pop_back();
            on_stack_[static_cast<size_t>(member)] = false;
            component_[static_cast<size_t>(member)] = components_;
        } while (member != root);
        ++components_;
    }

    const GraphIndex& index_;
    std::vector<int> order_;
    std::vector<int> low_;
    std::vector<int> component_;
    std::vector<bool> on_stack_;
    std::vector<int> stack_;
    std::vector<Frame> frames_;
    int counter_ = 0;
    int components_ = 0;
};

// A one-node component holds a cycle only through a self edge, found by scanning the node's
// children.
bool supports_itself(const GraphIndex& index, int node) {
    for (int i = index.children.begin(node); i < index.children.end(node); ++i)
        if (index.children.items[static_cast<size_t>(i)] == node)
            return true;
    return false;
}

} // namespace

std::vector<int> support_components(const GraphIndex& index) {
    return ComponentFinder(index).run();
}

std::vector<std::vector<int>> support_cycles(const GraphIndex& index) {
    const std::vector<int> component = support_components(index);
    std::vector<int> size(static_cast<size_t>(index.size()), 0);
    // Component ids are dense and below the node count, so index.size() counters suffice.
    for (int c : component)
        ++size[static_cast<size_t>(c)];

    // Walking nodes in graph order yields members in graph order and components ordered by
    // their first member.
    std::vector<int> slot(static_cast<size_t>(index.size()), -1);
    std::vector<std::vector<int>> cycles;
    for (int node = 0; node < index.size(); ++node) {
        const auto c = static_cast<size_t>(component[static_cast<size_t>(node)]);
        if (size[c] < 2 && !supports_itself(index, node))
            continue;
        // slot maps a component id to its position in cycles, assigned the first time one of its
        // nodes is met.
        if (slot[c] < 0) {
            slot[c] = static_cast<int>(cycles.size());
            cycles.emplace_back();
        }
        cycles[static_cast<size_t>(slot[c])].push_back(node);
    }
    return cycles;
}

} // namespace talvek::analysis
