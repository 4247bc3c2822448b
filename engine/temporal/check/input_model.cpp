/*
 * Reads the constants section and the model section into the shared ReadContext. Constants, states
 * and inputs go into one name table through declare, and each state or input carries its position
 * in the TemporalInput vectors. Updates are parsed only after all states and inputs are known, and
 * outputs come last, into their own table. Update and output expressions see states, inputs and
 * constants but no outputs, so an output cannot refer to another output. Every reader stops at the
 * first problem.
 */
#include "temporal/check/input_context.hpp"

namespace talvek::temporal {
namespace {

// A bool state takes a JSON true or false into initial_truth; a real state takes an exact number
// into initial.
Problem read_state(ReadContext& context, const nlohmann::json& entry, const std::string& path) {
    if (!entry.is_object())
        return invalid(path, "must be an object with a name and an initial value");
    if (auto p = only_members(entry, path, {"name", "type", "initial"}))
        return p;
    StateVariable state;
    const auto* name = member(entry, "name");
    if (!name || !name->is_string())
        return invalid(child(path, "name"), "must be a text");
    state.name = name->get<std::string>();
    if (auto p = read_type(entry, path, state.type))
        return p;
    const auto* initial = member(entry, "initial");
    if (!initial)
        return invalid(child(path, "initial"), "is required");
    if (state.type == ValueType::boolean) {
        if (!initial->is_boolean())
            return invalid(child(path, "initial"), "must be true or false for a bool state");
        state.initial_truth = initial->get<bool>();
    } else if (auto p = read_exact(*initial, child(path, "initial"), state.initial)) {
        return p;
    }
    NameMeaning meaning;
    meaning.slot = Slot::state;
    // The index is taken before the push below, so it equals the state's position. Declaring first
    // means a rejected name leaves the states list unchanged.
    meaning.index = static_cast<int>(context.input.states.size());
    meaning.type = state.type;
    if (auto p = declare(context, state.name, child(path, "name"), meaning))
        return p;
    context.input.states.push_back(std::move(state));
    return std::nullopt;
}

Problem read_input(ReadContext& context, const nlohmann::json& entry, const std::string& path) {
    if (!entry.is_object())
        return invalid(path, "must be an object with a name");
    if (auto p = only_members(entry, path, {"name", "type", "min", "max"}))
        return p;
    InputVariable input;
    const auto* name = member(entry, "name");
    if (!name || !name->is_string())
        return invalid(child(path, "name"), "must be a text");
    input.name = name->get<std::string>();
    if (auto p = read_type(entry, path, input.type))
        return p;
    // A real input needs both bounds and allows min equal to max; a bool input must have neither.
    // Presence is checked before the entry[...] reads, so both keys exist when they are read.
    if (input.type == ValueType::real) {
        for (const char* bound : {"min", "max"})
            if (!member(entry, bound))
                return invalid(child(path, bound), "is required for a real input");
        if (auto p = read_exact(entry["min"], child(path, "min"), input.min))
            return p;
        if (auto p = read_exact(entry["max"], child(path, "max"), input.max))
            return p;
        if (input.max < input.min)
            return invalid(child(path, "max"), "must not be below min");
    } else if (member(entry, "min") || member(entry, "max")) {
        return invalid(child(path, member(entry, "min") ? "min" : "max"),
                       "a bool input has no bounds");
    }
    NameMeaning meaning;
    meaning.slot = Slot::input;
    meaning.index = static_cast<int>(context.input.inputs.size());
    meaning.type = input.type;
    if (auto p = declare(context, input.name, child(path, "name"), meaning))
        return p;
    context.input.inputs.push_back(std::move(input));
    return std::nullopt;
}

// An array of entries read one by one, with its length checked against a limit first.
template <typename ReadEntry>
Problem read_list(ReadContext& context, const nlohmann::json& model, const char* key, bool required,
                  int limit, ReadEntry read_entry) {
    // Paths are always built under /model, so this helper serves the model's lists only.
    const std::string path = child("/model", key);
    const auto* list = member(model, key);
    if (!list)
        return required ? Problem(invalid(path, "is required")) : std::nullopt;
    if (!list->is_array())
        return invalid(path, "must be an array");
    // The length is checked before any entry is read, so an overlong list costs no declarations.
    if (list->size() > static_cast<std::size_t>(limit))
        return over_limit(path, "has more than " + std::to_string(limit) + " entries");
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto p = read_entry(context, (*list)[i], child(path, i)))
            return p;
    return std::nullopt;
}

// Updates are required. Each key must name a declared state, not an input or constant, and its
// expression must have that state's type. The second loop then demands an update for every state.
// JSON object keys are unique, so no state gets two updates.
Problem read_updates(ReadContext& context, const nlohmann::json& model) {
    const auto* updates = member(model, "updates");
    if (!updates || !updates->is_object())
        return invalid("/model/updates", "must be an object of state name to expression");
    for (const auto& item : updates->items()) {
        const std::string path = child("/model/updates", item.key());
        const auto found = context.names.find(item.key());
        if (found == context.names.end() || found->second.constant ||
            found->second.slot != Slot::state)
            return invalid(path, "'" + item.key() + "' is not a state of the model");
        // read_state stored the position in states as the index, so this is the state the name was
        // declared for.
        StateVariable& state = context.input.states[static_cast<std::size_t>(found->second.index)];
        if (auto p = read_expression(context, item.value(), path, false, state.type, state.update))
            return p;
    }
    for (const StateVariable& state : context.input.states)
        if (!updates->contains(state.name))
            return invalid(child("/model/updates", state.name),
                           "state '" + state.name + "' has no update");
    return std::nullopt;
}

Problem read_outputs(ReadContext& context, const nlohmann::json& model) {
    const auto* outputs = member(model, "outputs");
    if (!outputs)
        return std::nullopt;
    if (!outputs->is_object())
        return invalid("/model/outputs", "must be an object of name to expression");
    for (const auto& item : outputs->items()) {
        const std::string path = child("/model/outputs", item.key());
        // Output names are checked as names but not declared. An output may therefore share a name
        // with a state, input or constant, and in requirement and candidate texts the output then
        // resolves first.
        if (auto p = check_name(item.key(), path))
            return p;
        OutputSignal output{item.key(), {}};
        if (auto p =
                read_expression(context, item.value(), path, false, std::nullopt, output.value))
            return p;
        NameMeaning meaning;
        meaning.slot = Slot::output;
        meaning.index = static_cast<int>(context.input.outputs.size());
        // No expected type was passed, so the output takes the type of its expression.
        meaning.type = output.value.type;
        context.outputs.emplace(output.name, meaning);
        context.input.outputs.push_back(std::move(output));
    }
    return std::nullopt;
}

} // namespace

// Constants are plain numbers read exactly, so a constant cannot be written in terms of another.
// Declaring them before the model makes them resolve in every later expression and reserves their
// names against states and inputs.
Problem read_constants(const nlohmann::json& document, ReadContext& context) {
    const auto* constants = member(document, "constants");
    if (!constants)
        return std::nullopt;
    if (!constants->is_object())
        return invalid("/constants", "must be an object of name to number");
    for (const auto& item : constants->items()) {
        const std::string path = child("/constants", item.key());
        NameMeaning meaning;
        meaning.constant = true;
        if (auto p = read_exact(item.value(), path, meaning.value))
            return p;
        if (auto p = declare(context, item.key(), path, meaning))
            return p;
    }
    return std::nullopt;
}

// tick_seconds is optional and must be positive when present; otherwise the field keeps its
// default. States come before updates and outputs, whose expressions name them, and an empty
// states array is refused once the list is read.
Problem read_model(const nlohmann::json& document, ReadContext& context) {
    const auto* model = member(document, "model");
    if (!model || !model->is_object())
        return invalid("/model", "is required and must be an object");
    if (auto p = only_members(*model, "/model",
                              {"tick_seconds", "states", "inputs", "updates", "outputs"}))
        return p;
    if (const auto* tick = member(*model, "tick_seconds")) {
        if (auto p = read_exact(*tick, "/model/tick_seconds", context.input.tick_seconds))
            return p;
        if (context.input.tick_seconds <= 0)
            return invalid("/model/tick_seconds", "must be positive");
    }
    if (auto p = read_list(context, *model, "states", true, context.limits.max_states, read_state))
        return p;
    if (context.input.states.empty())
        return invalid("/model/states", "needs at least one state");
    if (auto p = read_list(context, *model, "inputs", false, context.limits.max_inputs, read_input))
        return p;
    if (auto p = read_updates(context, *model))
        return p;
    return read_outputs(context, *model);
}

} // namespace talvek::temporal
