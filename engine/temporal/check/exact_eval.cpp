/*
 * Evaluates a typed expression tree at one tick with exact GMP rationals. A Value carries both a
 * number and a truth. Real results always have truth false and boolean results always have number
 * 0, so Value equality compares either type correctly. Names read the tick's state, input or
 * output vectors by index. Every other node recurses into its arguments, and comparisons and
 * arithmetic are split into helpers by operator.
 */
#include "temporal/check/exact_eval.hpp"

namespace talvek::temporal {
namespace {

// Selects the slot's vector. at() throws std::out_of_range on an index outside it. The state case
// falls through the switch, so every path returns.
const Value& signal(const Expr& expr, const TickValues& values) {
    switch (expr.slot) {
    case Slot::input:
        return values.inputs.at(static_cast<std::size_t>(expr.index));
    case Slot::output:
        return values.outputs.at(static_cast<std::size_t>(expr.index));
    case Slot::state:
        break;
    }
    return values.states.at(static_cast<std::size_t>(expr.index));
}

// Repeated multiplication, exponent times. Exponent 0 yields 1, and base 3/2 with exponent 3
// yields 27/8.
mpq_class power(const mpq_class& base, unsigned exponent) {
    mpq_class result(1);
    for (unsigned i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

// A real result, with truth fixed at false.
Value number(mpq_class value) {
    return Value{std::move(value), false};
}

// A boolean result, with number fixed at 0.
Value truth(bool value) {
    return Value{mpq_class(0), value};
}

// Equality compares whole Values, which works for both types because the unused field is fixed.
// The default case is not_equal, the only other comparison evaluate sends here.
Value compare(const Expr& expr, const Value& a, const Value& b) {
    switch (expr.op) {
    case Op::less:
        return truth(a.number < b.number);
    case Op::less_equal:
        return truth(a.number <= b.number);
    case Op::greater:
        return truth(a.number > b.number);
    case Op::greater_equal:
        return truth(a.number >= b.number);
    case Op::equal:
        return truth(a == b);
    default:
        return truth(!(a == b));
    }
}

// Minimum returns a on a tie. The default case is maximum, the last binary arithmetic operator
// that reaches here.
Value arithmetic(const Expr& expr, const Value& a, const Value& b) {
    switch (expr.op) {
    case Op::add:
        return number(a.number + b.number);
    case Op::subtract:
        return number(a.number - b.number);
    case Op::multiply:
        return number(a.number * b.number);
    case Op::divide:
        return number(a.number / b.number);
    case Op::minimum:
        return number(a.number <= b.number ? a.number : b.number);
    default:
        return number(a.number >= b.number ? a.number : b.number);
    }
}

} // namespace

// And, or and implies use the built-in short-circuit operators, so a right operand is skipped once
// the left decides. Choose evaluates only the branch it takes.
Value evaluate(const Expr& expr, const TickValues& values) {
    switch (expr.op) {
    case Op::number:
        return number(expr.number);
    case Op::truth:
        return truth(expr.truth);
    case Op::name:
        return signal(expr, values);
    case Op::negate:
        return number(-evaluate(expr.args[0], values).number);
    case Op::power:
        return number(power(evaluate(expr.args[0], values).number, expr.exponent));
    case Op::logical_not:
        return truth(!evaluate(expr.args[0], values).truth);
    case Op::logical_and:
        return truth(evaluate(expr.args[0], values).truth && evaluate(expr.args[1], values).truth);
    case Op::logical_or:
        return truth(evaluate(expr.args[0], values).truth || evaluate(expr.args[1], values).truth);
    case Op::implies:
        return truth(!evaluate(expr.args[0], values).truth || evaluate(expr.args[1], values).truth);
    case Op::choose:
        return evaluate(expr.args[0], values).truth ? evaluate(expr.args[1], values)
                                                    : evaluate(expr.args[2], values);
    case Op::less:
    case Op::less_equal:
    case Op::greater:
    case Op::greater_equal:
    case Op::equal:
    case Op::not_equal:
        return compare(expr, evaluate(expr.args[0], values), evaluate(expr.args[1], values));
    default:
        return arithmetic(expr, evaluate(expr.args[0], values), evaluate(expr.args[1], values));
    }
}

// Only a name makes a tree depend on the tick. Named constants are already literals after parsing,
// and a leaf with no arguments is constant.
bool is_constant(const Expr& expr) {
    if (expr.op == Op::name)
        return false;
    for (const Expr& arg : expr.args)
        if (!is_constant(arg))
            return false;
    return true;
}

} // namespace talvek::temporal
