// Typed expression trees of the temporal model: polynomials over rationals with boolean logic.
#pragma once

#include <gmpxx.h>
#include <vector>

namespace talvek::temporal {

enum class ValueType { real, boolean };

// Where a name points once resolved; constants are folded into literals at parse time.
enum class Slot { state, input, output };

enum class Op {
    number, // `number`
    truth,  // `truth`
    name,   // `slot`, `index`
    negate, // -a
    add,    // a + b
    subtract,
    multiply,
    divide, // b is a nonzero constant
    power,  // `exponent` is a small non-negative integer
    less,
    less_equal,
    greater,
    greater_equal,
    equal,
    not_equal,
    logical_and,
    logical_or,
    logical_not,
    implies,
    choose, // ite(c, a, b)
    minimum,
    maximum,
};

struct Expr {
    Op op = Op::number;
    ValueType type = ValueType::real;
    mpq_class number;
    bool truth = false;
    Slot slot = Slot::state;
    int index = 0;
    unsigned exponent = 0;
    std::vector<Expr> args;
};

// Nodes in the tree, the measure the expression-size limit counts.
int node_count(const Expr& expr);

} // namespace talvek::temporal
