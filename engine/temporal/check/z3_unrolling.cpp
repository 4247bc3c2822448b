/*
 * Encodes a model unrolled over ticks for the Z3 solver. Each tick has fresh state constants
 * s<i>@<t> and input constants u<j>@<t>, and real inputs are bounded by their min and max. The
 * constructor builds tick 0 and, if from_initial is set, pins each state to its initial value.
 * extend_to then adds ticks, equating each new state with its update term from the previous tick,
 * and all these facts accumulate in constraints_. term translates an expression at one tick into
 * Z3, with output references and requirement parts shared through memoized. failure_at and
 * strengthened_at build the formulas for a failing or holding requirement, and read_run turns a
 * solver model back into an exact Trace.
 */
#include "temporal/check/z3_unrolling.hpp"

#include "common/rational.hpp"

namespace talvek::temporal {
namespace {

// The value is passed to Z3 as exact rational text, so no floating rounding enters the encoding.
z3::expr real(z3::context& c, const mpq_class& value) {
    return c.real_val(rational_text(value).c_str());
}

// With model completion on, variables the model leaves free still evaluate to some value. Booleans
// carry number 0. Non-numerals and algebraic (irrational) values give nullopt rather than an
// approximation.
std::optional<Value> read_value(const z3::model& model, const z3::expr& variable) {
    const z3::expr value = model.eval(variable, true);
    if (value.is_bool())
        return Value{mpq_class(0), value.is_true()};
    if (!value.is_numeral() || value.is_algebraic())
        return std::nullopt;
    // Z3's numeral string, such as "1/10", is parsed back into an exact rational.
    auto exact = parse_rational(Z3_get_numeral_string(value.ctx(), value));
    if (!exact)
        return std::nullopt;
    return Value{*exact, false};
}

} // namespace

Unrolling::Unrolling(z3::context& context, const TemporalInput& input, bool from_initial)
    : c_(context), input_(input), constraints_(context) {
    // Tick 0 is always created; without from_initial its states are left unconstrained.
    add_tick();
    if (!from_initial)
        return;
    for (std::size_t i = 0; i < input.states.size(); ++i) {
        const StateVariable& state = input.states[i];
        // Boolean states are compared with initial_truth and real ones with initial, to match the
        // type of the Z3 constant.
        constraints_.push_back(state.type == ValueType::boolean
                                   ? states_[0][i] == c_.bool_val(state.initial_truth)
                                   : states_[0][i] == real(c_, state.initial));
    }
}

z3::expr Unrolling::variable(const std::string& kind, std::size_t index, int tick, ValueType type) {
    // For example, state 0 at tick 3 is "s0@3". Names are unique per kind, index and tick, and a
    // repeated name would denote the same Z3 constant.
    const std::string name = kind + std::to_string(index) + "@" + std::to_string(tick);
    return type == ValueType::boolean ? c_.bool_const(name.c_str()) : c_.real_const(name.c_str());
}

void Unrolling::add_tick() {
    // The new tick's number is the count of existing ticks: with ticks 0 and 1 present, this
    // creates tick 2.
    const int tick = static_cast<int>(states_.size());
    std::vector<z3::expr> states, inputs;
    for (std::size_t i = 0; i < input_.states.size(); ++i)
        states.push_back(variable("s", i, tick, input_.states[i].type));
    for (std::size_t j = 0; j < input_.inputs.size(); ++j) {
        const InputVariable& in = input_.inputs[j];
        inputs.push_back(variable("u", j, tick, in.type));
        // Boolean inputs need no bounds; only real inputs get min and max constraints.
        if (in.type == ValueType::real) {
            constraints_.push_back(inputs.back() >= real(c_, in.min));
            constraints_.push_back(inputs.back() <= real(c_, in.max));
        }
    }
    states_.push_back(std::move(states));
    inputs_.push_back(std::move(inputs));
}

// extend_to(3) from a last tick of 0 adds ticks 1, 2 and 3. Each new state equals the update
// evaluated at the previous tick, which already exists. A tick at or below the last does nothing.
void Unrolling::extend_to(int tick) {
    while (last_tick() < tick) {
        const int from = last_tick();
        add_tick();
        for (std::size_t i = 0; i < input_.states.size(); ++i)
            constraints_.push_back(states_[static_cast<std::size_t>(from) + 1][i] ==
                                   term(input_.states[i].update, from));
    }
}

z3::expr Unrolling::term(const Expr& e, int tick) const {
    const auto t = static_cast<std::size_t>(tick);
    // Arguments are translated at the same tick as their parent.
    auto arg = [&](std::size_t i) { return term(e.args[i], tick); };
    switch (e.op) {
    case Op::number:
        return real(c_, e.number);
    case Op::truth:
        return c_.bool_val(e.truth);
    case Op::name:
        if (e.slot == Slot::output)
            return memoized(input_.outputs[static_cast<std::size_t>(e.index)].value, tick);
        return e.slot == Slot::state ? states_[t][static_cast<std::size_t>(e.index)]
                                     : inputs_[t][static_cast<std::size_t>(e.index)];
    case Op::negate:
        return -arg(0);
    case Op::add:
        return arg(0) + arg(1);
    case Op::subtract:
        return arg(0) - arg(1);
    case Op::multiply:
        return arg(0) * arg(1);
    case Op::divide: // the divisor is a nonzero constant: multiply by its exact reciprocal
        // The divisor evaluates with empty tick values because it is constant; for example, x / 4
        // becomes x * 1/4, which keeps the term linear and exact.
        return arg(0) * real(c_, 1 / evaluate(e.args[1], TickValues{}).number);
    case Op::power: {
        // An exponent of 0 yields 1. Otherwise the first step sets result to base and each later
        // step multiplies by it again, so an exponent of 3 gives base * base * base.
        z3::expr result = real(c_, mpq_class(1));
        const z3::expr base = arg(0);
        for (unsigned i = 0; i < e.exponent; ++i)
            result = i == 0 ? base : result * base;
        return result;
    }
    case Op::less:
        return arg(0) < arg(1);
    case Op::less_equal:
        return arg(0) <= arg(1);
    case Op::greater:
        return arg(0) > arg(1);
    case Op::greater_equal:
        return arg(0) >= arg(1);
    case Op::equal:
        return arg(0) == arg(1);
    case Op::not_equal:
        return arg(0) != arg(1);
    case Op::logical_and:
        return arg(0) && arg(1);
    case Op::logical_or:
        return arg(0) || arg(1);
    case Op::logical_not:
        return !arg(0);
    case Op::implies:
        return z3::implies(arg(0), arg(1));
    case Op::choose:
        return z3::ite(arg(0), arg(1), arg(2));
    case Op::minimum:
        // For min and max, a tie picks the first argument; both arguments are equal then, so the
        // value is the same either way.
        return z3::ite(arg(0) <= arg(1), arg(0), arg(1));
    case Op::maximum:
        return z3::ite(arg(0) >= arg(1), arg(0), arg(1));
    }
    // Reached only for an op value not handled by the switch.
    return c_.bool_val(false);
}

z3::expr Unrolling::failure_at(int tick) const {
    const Requirement& r = input_.requirement;
    if (r.kind == RequirementKind::invariant)
        return !term(r.condition, tick);
    // A response fails at tick t when the trigger held at t - within_ticks and the response was
    // false at every tick from then through t. For example, with within_ticks 5 and t = 7, the
    // trigger is at 2 and the response is false at ticks 2 to 7. Ticks earlier than within_ticks
    // have no full window, so they cannot fail.
    const int trigger_tick = tick - r.within_ticks;
    if (trigger_tick < 0)
        return c_.bool_val(false);
    z3::expr_vector failed(c_);
    failed.push_back(memoized(r.trigger, trigger_tick));
    for (int u = trigger_tick; u <= tick; ++u)
        failed.push_back(!memoized(r.response, u));
    return z3::mk_and(failed);
}

const z3::expr& Unrolling::memoized(const Expr& expr, int tick) const {
    // The key is the node's address plus the tick, so one node at one tick is translated only
    // once.
    const auto key = std::make_pair(&expr, tick);
    auto found = memo_.find(key);
    if (found == memo_.end())
        found = memo_.emplace(key, term(expr, tick)).first;
    return found->second;
}

z3::expr Unrolling::strengthened_at(int tick) const {
    // The condition at this tick, conjoined with the invariant candidate when the input has one.
    z3::expr holds = term(input_.requirement.condition, tick);
    if (input_.has_candidate)
        holds = holds && term(input_.invariant_candidate, tick);
    return holds;
}

std::optional<Trace> Unrolling::read_run(const z3::model& model) const {
    Trace run;
    // Ticks are read in order, states before inputs and each in index order, matching TickValues.
    // If any one value cannot be read exactly, the whole run is refused.
    for (std::size_t t = 0; t < states_.size(); ++t) {
        TickValues tick;
        for (const z3::expr& state : states_[t]) {
            auto value = read_value(model, state);
            if (!value)
                return std::nullopt;
            tick.states.push_back(*value);
        }
        for (const z3::expr& in : inputs_[t]) {
            auto value = read_value(model, in);
            if (!value)
                return std::nullopt;
            tick.inputs.push_back(*value);
        }
        run.push_back(std::move(tick));
    }
    return run;
}

} // namespace talvek::temporal
