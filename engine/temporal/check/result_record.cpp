/*
 * Turns a checked run and its verdicts into the JSON result record. trace_json runs
 * watch_requirement over the whole run and builds one observation per tick up to last_tick. Each
 * observation writes states and inputs as exact rational text, and writes outputs and the studio's
 * kinematic signals as nearest doubles. result_record wraps those observations with the verdicts,
 * scope, timings and an applicability sentence built from the verdicts and the requirement kind.
 */
#include "temporal/check/result_record.hpp"

#include "common/rational.hpp"
#include "formal/exact_number.hpp"

namespace talvek::temporal {
namespace {

// Real values go out as exact rational text such as "489/20", so no precision is lost. Bools go
// out as JSON booleans.
nlohmann::json exact_json(const Value& value, ValueType type) {
    if (type == ValueType::boolean)
        return value.truth;
    return rational_text(value.number);
}

// Outputs are rounded to the nearest double for plotting, unlike states and inputs.
nlohmann::json number_json(const Value& value, ValueType type) {
    if (type == ValueType::boolean)
        return value.truth;
    return formal::nearest_double(value.number);
}

// The studio plots these three by name when the model has them, as plain numbers.
void add_kinematics(const TemporalInput& input, const TickValues& values, nlohmann::json& entry) {
    // States are searched first, then inputs, then outputs, so when a name occurs in more than one
    // list the later kind overwrites the earlier. Matches that are not real are ignored, and a
    // name the model lacks adds no key.
    for (const char* name : {"position", "velocity", "measured_acceleration"}) {
        for (std::size_t i = 0; i < input.states.size(); ++i)
            if (input.states[i].name == name && input.states[i].type == ValueType::real)
                entry[name] = formal::nearest_double(values.states[i].number);
        for (std::size_t j = 0; j < input.inputs.size(); ++j)
            if (input.inputs[j].name == name && input.inputs[j].type == ValueType::real)
                entry[name] = formal::nearest_double(values.inputs[j].number);
        for (std::size_t o = 0; o < input.outputs.size(); ++o)
            if (input.outputs[o].name == name && input.outputs[o].value.type == ValueType::real)
                entry[name] = formal::nearest_double(values.outputs[o].number);
    }
}

nlohmann::json observation(const TemporalInput& input, const TickValues& values, int tick,
                           const TickVerdict& verdict) {
    nlohmann::json entry = {{"tick", tick},
                            {"time_seconds", formal::nearest_double(input.tick_seconds * tick)}};
    nlohmann::json outputs = nlohmann::json::array();
    for (std::size_t o = 0; o < input.outputs.size(); ++o)
        outputs.push_back({{"name", input.outputs[o].name},
                           {"value", number_json(values.outputs[o], input.outputs[o].value.type)}});
    entry["outputs"] = std::move(outputs);
    nlohmann::json state = nlohmann::json::object();
    for (std::size_t i = 0; i < input.states.size(); ++i)
        state[input.states[i].name] = exact_json(values.states[i], input.states[i].type);
    entry["state"] = std::move(state);
    nlohmann::json inputs = nlohmann::json::object();
    for (std::size_t j = 0; j < input.inputs.size(); ++j)
        inputs[input.inputs[j].name] = exact_json(values.inputs[j], input.inputs[j].type);
    entry["inputs"] = std::move(inputs);
    add_kinematics(input, values, entry);
    // Monitor fields appear only when set, so a tick without a failure has no failed_rows key at
    // all.
    if (verdict.failed)
        entry["failed_rows"] = nlohmann::json::array({"requirement"});
    if (verdict.oldest_deadline)
        entry["oldest_deadline"] = *verdict.oldest_deadline;
    if (verdict.new_deadline)
        entry["new_deadline"] = *verdict.new_deadline;
    // Only the first source reference for this tick is attached, and later ones for the same tick
    // are dropped.
    for (const SourceRef& source : input.sources)
        if (source.tick == tick) {
            entry["incoming"] = {{"source",
                                  {{"document_id", source.document_id},
                                   {"start", source.start},
                                   {"end", source.end}}}};
            break;
        }
    return entry;
}

std::string applicability(const TemporalInput& input, const Verdicts& verdicts) {
    std::string text = "model-level result; holds for the model as written, not for the physical "
                       "system; inputs range only over their declared bounds; arithmetic is exact "
                       "over rationals, not the target's floating point";
    // Horizon caveats go only with holds_to_horizon. For response requirements they add that
    // obligations whose deadline lies past the horizon are left unchecked, because the monitor
    // never reaches those deadlines.
    if (verdicts.semantic_result == "holds_to_horizon") {
        text += "; nothing is claimed after tick " + std::to_string(input.horizon);
        if (input.requirement.kind == RequirementKind::response)
            text += ", and obligations with a deadline after it are not checked";
    }
    if (verdicts.semantic_result == "unknown")
        text += "; the check reached no verdict";
    return text;
}

} // namespace

std::string bounded_scope(int horizon) {
    return "bounded: ticks 0.." + std::to_string(horizon);
}

nlohmann::json trace_json(const TemporalInput& input, const Trace& run, int last_tick) {
    const RequirementWatch watch = watch_requirement(input, run);
    nlohmann::json observations = nlohmann::json::array();
    // Stops at last_tick or at the run's end, whichever comes first. The watch holds one verdict
    // per tick of the run, so the verdict index stays in range.
    for (int t = 0; t <= last_tick && t < static_cast<int>(run.size()); ++t) {
        TickValues values = run[static_cast<std::size_t>(t)];
        // A tick whose output count differs from the model's gets its outputs evaluated here. An
        // empty outputs vector ends with one value per signal, in model order.
        if (values.outputs.size() != input.outputs.size())
            for (const OutputSignal& output : input.outputs)
                values.outputs.push_back(evaluate(output.value, values));
        observations.push_back(
            observation(input, values, t, watch.ticks[static_cast<std::size_t>(t)]));
    }
    return observations;
}

nlohmann::json result_record(const TemporalInput& input, const Verdicts& verdicts,
                             const Timings& timings, nlohmann::json observations) {
    nlohmann::json details = {{"requirement", input.requirement.text},
                              {"horizon", input.horizon},
                              {"message", verdicts.message}};
    // k and violation_tick appear in details only when an induction ran or a failing tick is
    // known.
    if (verdicts.k > 0)
        details["k"] = verdicts.k;
    if (verdicts.violation_tick)
        details["violation_tick"] = *verdicts.violation_tick;
    return {{"schema_version", 1},
            {"trusted", false},
            {"semantic_result", verdicts.semantic_result},
            {"solver_status", verdicts.solver_status},
            {"checker_status", verdicts.checker_status},
            {"scope", verdicts.scope},
            {"reason_code", verdicts.reason_code},
            {"applicability", applicability(input, verdicts)},
            {"details", std::move(details)},
            {"timings",
             {{"encode_ms", timings.encode_ms},
              {"solve_ms", timings.solve_ms},
              {"replay_ms", timings.replay_ms},
              {"total_ms", timings.total_ms}}},
            {"trace", {{"observations", std::move(observations)}}}};
}

} // namespace talvek::temporal
