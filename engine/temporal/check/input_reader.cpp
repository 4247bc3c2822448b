/*
 * Entry point for reading a temporal input document. parse_temporal_input starts a fresh
 * ReadContext, and read_document checks the top-level members and runs the section readers in a
 * fixed order. The first problem ends the read; otherwise the completed TemporalInput is moved
 * out. The shared helpers here find members, declare names and parse expressions against one node
 * budget for the whole document.
 */
#include "temporal/check/input_context.hpp"

namespace talvek::temporal {
namespace {

// Cheap header fields first, so an oversized horizon is refused before any expression is read.
Problem read_header(const nlohmann::json& doc, ReadContext& context) {
    // schema_version must be the integer 1; 1.0 is a float and is refused.
    const auto* version = member(doc, "schema_version");
    if (!version || !version->is_number_integer() || *version != 1)
        return invalid("/schema_version", "must be 1");
    const auto* operation = member(doc, "operation");
    if (operation && *operation == "bounded_check")
        context.input.operation = Operation::bounded_check;
    else if (operation && *operation == "prove_invariant")
        context.input.operation = Operation::prove_invariant;
    else
        return invalid("/operation", "must be \"bounded_check\" or \"prove_invariant\"");
    // The horizon is stored as an int, and read_count keeps it within 1..max_horizon.
    const auto* horizon = member(doc, "horizon");
    if (!horizon)
        return invalid("/horizon", "is required");
    long long ticks = 0;
    if (auto p = read_count(*horizon, "/horizon", 1, context.limits.max_horizon, ticks))
        return p;
    context.input.horizon = static_cast<int>(ticks);
    return std::nullopt;
}

Problem read_document(const nlohmann::json& doc, ReadContext& context) {
    if (!doc.is_object())
        return invalid("", "the input must be a JSON object");
    if (auto p = only_members(doc, "",
                              {"schema_version", "operation", "model", "requirement", "horizon",
                               "invariant_candidate", "constants", "sources"}))
        return p;
    // The order matters. The header fixes the operation and horizon that the requirement,
    // candidate and sources checks use, and constants and model fill the name tables that later
    // expressions resolve against.
    for (auto step :
         {read_header, read_constants, read_model, read_requirement, read_candidate, read_sources})
        if (auto p = step(doc, context))
            return p;
    return std::nullopt;
}

} // namespace

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A duplicate leaves the first meaning in place and reports the new path.
Problem declare(ReadContext& context, const std::string& name, const std::string& path,
                NameMeaning meaning) {
    if (auto p = check_name(name, path))
        return p;
    if (context.names.count(name))
        return invalid(path, "'" + name + "' is already a state, input or constant");
    context.names.emplace(name, std::move(meaning));
    return std::nullopt;
}

Problem read_expression(ReadContext& context, const nlohmann::json& text, const std::string& path,
                        bool with_outputs, std::optional<ValueType> type, Expr& out) {
    if (!text.is_string())
        return invalid(path, "must be an expression text");
    // With max_expression_nodes 1000, a text longer than 64064 characters fails before any
    // parsing.
    const std::string& source = text.get_ref<const std::string&>();
    // Each node needs at least one character, so a text this long is over the limit already.
    if (static_cast<long long>(source.size()) > 64LL * context.limits.max_expression_nodes + 64)
        return over_limit(path, "the expression is longer than the node limit allows");
    // With with_outputs, an output name shadows a state, input or constant of the same name;
    // otherwise outputs are invisible.
    const NameLookup lookup = [&](const std::string& name) -> std::optional<NameMeaning> {
        if (with_outputs)
            if (auto found = context.outputs.find(name); found != context.outputs.end())
                return found->second;
        if (auto found = context.names.find(name); found != context.names.end())
            return found->second;
        return std::nullopt;
    };
    auto parsed = parse_expression(source, lookup, type);
    if (!parsed)
        return invalid(path, parsed.error().message);
    // The count accumulates over every expression read so far, so the limit applies to the whole
    // document, not to each text. out is written only once the budget check passes.
    context.nodes += node_count(*parsed);
    if (context.nodes > context.limits.max_expression_nodes)
        return over_limit(path, "the expressions have more than " +
                                    std::to_string(context.limits.max_expression_nodes) +
                                    " nodes together");
    out = std::move(*parsed);
    return std::nullopt;
}

std::variant<TemporalInput, InputProblem> parse_temporal_input(const nlohmann::json& document,
                                                               const TemporalLimits& limits) {
    ReadContext context{limits, {}, {}, {}, 0};
    if (auto problem = read_document(document, context))
        return *problem;
    return std::move(context.input);
}

} // namespace talvek::temporal
