// Exact values of evidence: the lower bounds that solutions declare, and products over sets of
// solutions (the unique-solution-product rule).
#pragma once

#include "analysis/graph_index.hpp"

#include <gmpxx.h>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace talvek::analysis {

// Lower bounds of the solutions' declared intervals, parsed once per distinct text.
class EvidenceBounds {
  public:
    explicit EvidenceBounds(const GraphIndex& index);

    // Id of the solution's lower bound value, or -1 when it declares none that parses.
    int bound_of(int node);
    const mpq_class& value(int id) const { return values_[static_cast<size_t>(id)]; }
    int value_count() const { return static_cast<int>(values_.size()); }

  private:
    const GraphIndex& index_;
    std::vector<int> bound_;
    std::unordered_map<std::string_view, int> by_text_;
    std::vector<mpq_class> values_;
};

// Multiset of bound values, kept as a count per value id so that a product over many solutions
// with the same bound costs one power, not one multiplication each.
class BoundTally {
  public:
    void add(int value_id);
    void clear();
    // The exact product of every tallied value (1 when empty).
    mpq_class product(const EvidenceBounds& bounds) const;

  private:
    std::vector<unsigned long> count_;
    std::vector<int> used_;
};

} // namespace talvek::analysis
