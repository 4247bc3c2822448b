/*
 * Re-runs a model exactly over GMP rationals and checks the requirement on that run. simulate
 * steps every state from its initial value with the given inputs, evaluating outputs and updates
 * against a snapshot of each tick. watch_requirement then re-derives the outputs and tracks
 * invariant failures or open response obligations. replay_counterexample ties them together: it
 * first checks a claimed trace's shape and input bounds, then replays the claimed inputs, and it
 * requires every state to match and the first failure to land on the claimed tick.
 */
#include "temporal/check/replay.hpp"

#include <deque>

namespace talvek::temporal {
namespace {

// Evaluates each output signal against one tick's states and inputs in the order of input.outputs,
// so index o of the result matches input.outputs[o].
std::vector<Value> outputs_of(const TemporalInput& input, const TickValues& values) {
    std::vector<Value> outputs;
    outputs.reserve(input.outputs.size());
    for (const OutputSignal& output : input.outputs)
        outputs.push_back(evaluate(output.value, values));
    return outputs;
}

// Each Value takes both the number and the truth field from the variable, whichever type it has.
std::vector<Value> initial_states(const TemporalInput& input) {
    std::vector<Value> states;
    for (const StateVariable& state : input.states)
        states.push_back(Value{state.initial, state.initial_truth});
    return states;
}

TickValues with_outputs(const TemporalInput& input, TickValues values) {
    values.outputs = outputs_of(input, values);
    return values;
}

// The claim must have the model's shape and keep every input inside its declared bounds, or the
// replay would confirm a run the model cannot make.
std::string shape_problem(const TemporalInput& input, const Trace& claimed) {
    for (std::size_t t = 0; t < claimed.size(); ++t) {
        const TickValues& tick = claimed[t];
        // Sizes are checked first so that the bound check below and the later state comparison can
        // index tick vectors by the model's positions.
        if (tick.states.size() != input.states.size() || tick.inputs.size() != input.inputs.size())
            return "tick " + std::to_string(t) + " does not carry every state and input";
        for (std::size_t j = 0; j < input.inputs.size(); ++j) {
            const InputVariable& variable = input.inputs[j];
            // Only real inputs are bounded, and bool inputs pass unchecked. The bounds are
            // inclusive, so a value equal to min or max is accepted.
            if (variable.type == ValueType::real &&
                (tick.inputs[j].number < variable.min || tick.inputs[j].number > variable.max))
                return "input '" + variable.name + "' leaves its bounds at tick " +
                       std::to_string(t);
        }
    }
    // An empty trace skips the loop and is rejected here. An empty string means no problem was
    // found.
    return claimed.empty() ? "the trace is empty" : "";
}

bool too_large(const std::vector<Value>& values) {
    for (const Value& value : values)
        if (mpz_sizeinbase(value.number.get_num_mpz_t(), 2) +
                mpz_sizeinbase(value.number.get_den_mpz_t(), 2) >
            kMaxExactBits)
            return true;
    return false;
}

} // namespace

Trace simulate(const TemporalInput& input, const std::vector<std::vector<Value>>& inputs_per_tick) {
    Trace run;
    std::vector<Value> states = initial_states(input);
    for (const auto& inputs : inputs_per_tick) {
        // The check runs before the tick is built, so the trace ends before the first oversized
        // state and never carries it. A result shorter than the inputs is how
        // replay_counterexample detects this.
        if (too_large(states))
            break;
        TickValues tick{states, inputs, {}};
        tick.outputs = outputs_of(input, tick);
        // Updates read the copied `tick`, not `states`, so every state steps from the previous
        // tick's values whatever order they are overwritten in.
        for (std::size_t i = 0; i < input.states.size(); ++i)
            states[i] = evaluate(input.states[i].update, tick);
        run.push_back(std::move(tick));
    }
    return run;
}

std::vector<std::vector<Value>> lowest_inputs(const TemporalInput& input) {
    std::vector<Value> lowest;
    for (const InputVariable& variable : input.inputs)
        lowest.push_back(
            Value{variable.type == ValueType::real ? variable.min : mpq_class(0), false});
    // Makes horizon + 1 copies, one per tick 0..horizon, so a horizon of 100 gives 101 ticks.
    return std::vector<std::vector<Value>>(static_cast<std::size_t>(input.horizon) + 1, lowest);
}

RequirementWatch watch_requirement(const TemporalInput& input, const Trace& run) {
    RequirementWatch watch;
    const Requirement& requirement = input.requirement;
    std::deque<int> open; // trigger ticks whose response has not come yet
    for (std::size_t t = 0; t < run.size(); ++t) {
        const int tick = static_cast<int>(t);
        const TickValues values = with_outputs(input, run[t]);
        TickVerdict verdict;
        if (requirement.kind == RequirementKind::invariant) {
            verdict.failed = !evaluate(requirement.condition, values).truth;
        } else if (evaluate(requirement.response, values).truth) {
            open.clear();
        } else {
            if (evaluate(requirement.trigger, values).truth) {
                open.push_back(tick);
                // The deadline is inclusive. A trigger at tick 3 with within_ticks 5 gives 8, and
                // a response at tick 8 still clears it in the branch above.
                verdict.new_deadline = tick + requirement.within_ticks;
            }
            // Obligations are kept in tick order, so expired ones sit at the front. All that reach
            // their deadline this tick are dropped together and count as one failure. With
            // within_ticks 0, a trigger fails on its own tick.
            while (!open.empty() && open.front() + requirement.within_ticks <= tick) {
                verdict.failed = true;
                open.pop_front();
            }
        }
        if (!open.empty())
            verdict.oldest_deadline = open.front() + requirement.within_ticks;
        if (verdict.failed && !watch.first_failure)
            watch.first_failure = tick;
        watch.ticks.push_back(verdict);
    }
    return watch;
}

ReplayReport replay_counterexample(const TemporalInput& input, const Trace& claimed,
                                   int claimed_violation) {
    ReplayReport report;
    report.message = shape_problem(input, claimed);
    if (!report.message.empty())
        return report;
    std::vector<std::vector<Value>> inputs;
    for (const TickValues& tick : claimed)
        inputs.push_back(tick.inputs);
    const Trace replayed = simulate(input, inputs);
    // simulate returns fewer ticks only when a state outgrew kMaxExactBits, so a short replay is
    // reported as too_large rather than as a mismatch. The tick named is the first one not
    // replayed.
    if (replayed.size() < claimed.size()) {
        report.verdict = ReplayVerdict::too_large;
        report.message = "the exact values grew past " + std::to_string(kMaxExactBits) +
                         " bits at tick " + std::to_string(replayed.size());
        return report;
    }
    // States are compared exactly. Outputs stored in the claim are never compared, because the
    // watch below recomputes them.
    for (std::size_t t = 0; t < claimed.size(); ++t)
        for (std::size_t i = 0; i < input.states.size(); ++i)
            if (!(claimed[t].states[i] == replayed[t].states[i])) {
                report.message = "state '" + input.states[i].name +
                                 "' differs from the replay at tick " + std::to_string(t);
                return report;
            }
    report.violation_tick = watch_requirement(input, replayed).first_failure;
    // This compares an optional with an int, so a replay with no failure at all also differs from
    // any claimed tick. Every early return keeps the default mismatch verdict.
    if (report.violation_tick != claimed_violation) {
        report.message = report.violation_tick
                             ? "the replay sees the first failure at tick " +
                                   std::to_string(*report.violation_tick) + ", not at tick " +
                                   std::to_string(claimed_violation)
                             : "the replay sees no failure of the requirement";
        return report;
    }
    report.verdict = ReplayVerdict::confirmed;
    return report;
}

} // namespace talvek::temporal
