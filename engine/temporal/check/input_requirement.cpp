/*
 * Reads the requirement, the optional invariant candidate and the optional source references.
 * Requirement and candidate expressions must be bool and may name outputs, so these readers run
 * after the model. The checks against the operation and horizon rely on read_header having run
 * first. A response requirement is refused for prove_invariant, a candidate for any other
 * operation, and a source tick beyond the horizon.
 */
#include "temporal/check/input_context.hpp"

namespace talvek::temporal {
namespace {

Problem read_condition(ReadContext& context, const nlohmann::json& requirement, const char* key,
                       Expr& out) {
    const std::string path = child("/requirement", key);
    const auto* text = member(requirement, key);
    if (!text)
        return invalid(path, "is required");
    return read_expression(context, *text, path, true, ValueType::boolean, out);
}

// within_ticks ranges over 0..max_horizon, so it may exceed this document's own horizon.
Problem read_response(ReadContext& context, const nlohmann::json& requirement) {
    Requirement& out = context.input.requirement;
    out.kind = RequirementKind::response;
    if (auto p = only_members(requirement, "/requirement",
                              {"kind", "trigger", "response", "within_ticks"}))
        return p;
    if (auto p = read_condition(context, requirement, "trigger", out.trigger))
        return p;
    if (auto p = read_condition(context, requirement, "response", out.response))
        return p;
    const auto* within = member(requirement, "within_ticks");
    if (!within)
        return invalid("/requirement/within_ticks", "is required");
    long long ticks = 0;
    if (auto p =
            read_count(*within, "/requirement/within_ticks", 0, context.limits.max_horizon, ticks))
        return p;
    out.within_ticks = static_cast<int>(ticks);
    return std::nullopt;
}

// tick runs from 0 to the horizon inclusive, so a horizon of 10 allows 11 ticks. The document_id
// length is counted in bytes by std::string::size. start and end must be non-negative integers
// with end not before start; start equal to end passes.
Problem read_source(const nlohmann::json& entry, const std::string& path, int horizon,
                    SourceRef& out) {
    if (!entry.is_object())
        return invalid(path, "must be an object with tick, document_id, start and end");
    if (auto p = only_members(entry, path, {"tick", "document_id", "start", "end"}))
        return p;
    long long value = 0;
    if (!member(entry, "tick"))
        return invalid(child(path, "tick"), "is required");
    if (auto p = read_count(entry["tick"], child(path, "tick"), 0, horizon, value))
        return p;
    out.tick = static_cast<int>(value);
    const auto* document = member(entry, "document_id");
    if (!document || !document->is_string() || document->get_ref<const std::string&>().empty() ||
        document->get_ref<const std::string&>().size() > 256)
        return invalid(child(path, "document_id"), "must be a text of 1 to 256 characters");
    out.document_id = document->get<std::string>();
    for (const char* key : {"start", "end"})
        if (!member(entry, key) || !entry[key].is_number_integer() ||
            entry[key].get<long long>() < 0)
            return invalid(child(path, key), "must be a non-negative whole number");
    out.start = entry["start"].get<long long>();
    out.end = entry["end"].get<long long>();
    if (out.end < out.start)
        return invalid(child(path, "end"), "must not be before start");
    return std::nullopt;
}

} // namespace

Problem read_requirement(const nlohmann::json& document, ReadContext& context) {
    const auto* requirement = member(document, "requirement");
    if (!requirement || !requirement->is_object())
        return invalid("/requirement", "is required and must be an object");
    // The requirement object is kept whole, as given, before its fields are checked.
    context.input.requirement.text = *requirement;
    const auto* kind = member(*requirement, "kind");
    // A response kind is handled first and checks its own member list. Any other kind must be
    // "invariant", which allows only kind and condition.
    if (kind && *kind == "response") {
        if (context.input.operation == Operation::prove_invariant)
            return invalid("/requirement/kind", "prove_invariant needs an invariant requirement");
        return read_response(context, *requirement);
    }
    if (!kind || *kind != "invariant")
        return invalid("/requirement/kind", "must be \"invariant\" or \"response\"");
    if (auto p = only_members(*requirement, "/requirement", {"kind", "condition"}))
        return p;
    context.input.requirement.kind = RequirementKind::invariant;
    return read_condition(context, *requirement, "condition", context.input.requirement.condition);
}

// has_candidate is set before the expression is read; a failed read ends the whole input in any
// case.
Problem read_candidate(const nlohmann::json& document, ReadContext& context) {
    const auto* candidate = member(document, "invariant_candidate");
    if (!candidate)
        return std::nullopt;
    if (context.input.operation != Operation::prove_invariant)
        return invalid("/invariant_candidate", "is used by prove_invariant only");
    context.input.has_candidate = true;
    return read_expression(context, *candidate, "/invariant_candidate", true, ValueType::boolean,
                           context.input.invariant_candidate);
}

Problem read_sources(const nlohmann::json& document, ReadContext& context) {
    const auto* sources = member(document, "sources");
    if (!sources)
        return std::nullopt;
    if (!sources->is_array())
        return invalid("/sources", "must be an array");
    // The count is bounded by max_horizon + 1, while each entry's tick is checked against the
    // document's own horizon. With max_horizon 100, up to 101 entries are read.
    if (sources->size() > static_cast<std::size_t>(context.limits.max_horizon) + 1)
        return over_limit("/sources", "has more entries than the horizon has ticks");
    for (std::size_t i = 0; i < sources->size(); ++i) {
        SourceRef source;
        if (auto p =
                read_source((*sources)[i], child("/sources", i), context.input.horizon, source))
            return p;
        context.input.sources.push_back(std::move(source));
    }
    return std::nullopt;
}

} // namespace talvek::temporal
