/*
 * Counts the tree's nodes, the root and every descendant.
 */
#include "temporal/check/expression.hpp"

namespace talvek::temporal {

int node_count(const Expr& expr) {
    int total = 1;
    for (const Expr& arg : expr.args)
        total += node_count(arg);
    return total;
}

} // namespace talvek::temporal
