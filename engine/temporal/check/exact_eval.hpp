// Exact evaluation of expressions over GMP rationals: the replay's arithmetic, free of Z3.
#pragma once

#include "temporal/check/expression.hpp"

#include <gmpxx.h>
#include <vector>

namespace talvek::temporal {

struct Value {
    mpq_class number;
    bool truth = false;
    bool operator==(const Value& other) const {
        return number == other.number && truth == other.truth;
    }
};

// Signal values at one tick, by slot.
struct TickValues {
    std::vector<Value> states;
    std::vector<Value> inputs;
    std::vector<Value> outputs;
};

Value evaluate(const Expr& expr, const TickValues& values);

// True when the tree names no signal, so it has one value everywhere.
bool is_constant(const Expr& expr);

} // namespace talvek::temporal
