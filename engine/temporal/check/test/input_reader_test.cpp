/*
 * Tests parse_temporal_input on the shared braking and response documents. Each problem case
 * starts from a fresh valid braking document, applies one edit, and requires an InputProblem whose
 * code and JSON Pointer path identify the edited spot. Out-of-range counts (horizon, number of
 * states, inputs or expression nodes) give limit_exceeded, while malformed values give
 * invalid_input. The remaining tests show that the limits passed in override the defaults, that
 * numbers are held as exact rationals (a binary64 keeps its exact binary value), and that a
 * response requirement resolves names to outputs.
 */
#include "temporal/check/test/temporal_fixtures.hpp"

#include <functional>

namespace talvek::temporal::test {
namespace {

using Edit = std::function<void(nlohmann::json&)>;

// what labels the case in failure messages; edit mutates a copy of the valid document; code and
// path are the expected problem.
struct ProblemCase {
    const char* what;
    Edit edit;
    ErrorCode code;
    const char* path;
};

// Default limits; the cases for a horizon of 1001, 64 extra states or inputs and a 2100-term sum
// depend on these defaults being exceeded, while the unedited document must stay within them.
const TemporalLimits kLimits{};

// deep_parentheses(2) gives "((position)) <= stop_line"; at 5000 levels it is refused as
// invalid_input, not limit_exceeded.
std::string deep_parentheses(int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + "position" +
           std::string(static_cast<std::size_t>(depth), ')') + " <= stop_line";
}

// long_sum(n) has 2n + 1 nodes, counting each name and each add: long_sum(2) is "position +
// velocity + velocity", which is 5 nodes.
std::string long_sum(int terms) {
    std::string text = "position";
    for (int i = 0; i < terms; ++i)
        text += " + velocity";
    return text;
}

TEST(TemporalInputReader, ReportsThePathOfTheFirstProblem) {
    // Path "" is the document root. In "a/b~c", "~" is escaped as ~0 and "/" as ~1, following JSON
    // Pointer. A horizon of 2.5 is the wrong kind of value, so it is invalid_input, whereas 0 and
    // 1001 are out of range. For the zero divisor, decel is 6, so decel - 6 is a constant 0.
    const ProblemCase cases[] = {
        {"not an object", [](auto& d) { d = nlohmann::json::array(); }, ErrorCode::invalid_input,
         ""},
        {"missing model", [](auto& d) { d.erase("model"); }, ErrorCode::invalid_input, "/model"},
        {"other schema version", [](auto& d) { d["schema_version"] = 2; }, ErrorCode::invalid_input,
         "/schema_version"},
        {"unknown operation", [](auto& d) { d["operation"] = "simulate"; },
         ErrorCode::invalid_input, "/operation"},
        {"misspelt field", [](auto& d) { d["horizn"] = 5; }, ErrorCode::invalid_input, "/horizn"},
        {"unknown name in an update",
         [](auto& d) { d["model"]["updates"]["position"] = "position + speed"; },
         ErrorCode::invalid_input, "/model/updates/position"},
        {"update for no state", [](auto& d) { d["model"]["updates"]["gear"] = "1"; },
         ErrorCode::invalid_input, "/model/updates/gear"},
        {"state without update", [](auto& d) { d["model"]["updates"].erase("velocity"); },
         ErrorCode::invalid_input, "/model/updates/velocity"},
        {"bool update of a real state",
         [](auto& d) { d["model"]["updates"]["position"] = "position > 1"; },
         ErrorCode::invalid_input, "/model/updates/position"},
        {"real condition", [](auto& d) { d["requirement"]["condition"] = "position + 1"; },
         ErrorCode::invalid_input, "/requirement/condition"},
        {"bool mixed into arithmetic",
         [](auto& d) { d["requirement"]["condition"] = "(position <= 1) + 1 > 0"; },
         ErrorCode::invalid_input, "/requirement/condition"},
        {"division by a variable",
         [](auto& d) { d["model"]["updates"]["position"] = "position / velocity"; },
         ErrorCode::invalid_input, "/model/updates/position"},
        {"division by a zero constant",
         [](auto& d) { d["model"]["updates"]["position"] = "position / (decel - 6)"; },
         ErrorCode::invalid_input, "/model/updates/position"},
        {"bad rational text", [](auto& d) { d["model"]["states"][0]["initial"] = "1/0"; },
         ErrorCode::invalid_input, "/model/states/0/initial"},
        {"bad constant", [](auto& d) { d["constants"]["decel"] = "six"; }, ErrorCode::invalid_input,
         "/constants/decel"},
        {"input bounds reversed", [](auto& d) { d["model"]["inputs"][0]["max"] = "-1"; },
         ErrorCode::invalid_input, "/model/inputs/0/max"},
        {"real input without bounds", [](auto& d) { d["model"]["inputs"][0].erase("min"); },
         ErrorCode::invalid_input, "/model/inputs/0/min"},
        {"duplicate state", [](auto& d) { d["model"]["states"][1]["name"] = "position"; },
         ErrorCode::invalid_input, "/model/states/1/name"},
        {"reserved name", [](auto& d) { d["model"]["states"][0]["name"] = "tick"; },
         ErrorCode::invalid_input, "/model/states/0/name"},
        {"bool state with a number",
         [](auto& d) {
             // A boolean state needs a boolean initial value, so the numeric 0 is reported at the
             // initial field, not at the type.
             d["model"]["states"][0] = {{"name", "position"}, {"type", "bool"}, {"initial", 0}};
         },
         ErrorCode::invalid_input, "/model/states/0/initial"},
        {"pointer escaping", [](auto& d) { d["model"]["updates"]["a/b~c"] = "1"; },
         ErrorCode::invalid_input, "/model/updates/a~1b~0c"},
        {"horizon 0", [](auto& d) { d["horizon"] = 0; }, ErrorCode::limit_exceeded, "/horizon"},
        {"horizon past the limit", [](auto& d) { d["horizon"] = 1001; }, ErrorCode::limit_exceeded,
         "/horizon"},
        {"horizon not whole", [](auto& d) { d["horizon"] = 2.5; }, ErrorCode::invalid_input,
         "/horizon"},
        {"too many states",
         [](auto& d) {
             // Adding 64 states on top of the two already present exceeds the count limit; the
             // problem names the array, not any one element.
             for (int i = 0; i < 64; ++i)
                 d["model"]["states"].push_back(
                     {{"name", "s" + std::to_string(i)}, {"initial", 0}});
         },
         ErrorCode::limit_exceeded, "/model/states"},
        {"too many inputs",
         [](auto& d) {
             for (int i = 0; i < 64; ++i)
                 d["model"]["inputs"].push_back(
                     {{"name", "f" + std::to_string(i)}, {"type", "bool"}});
         },
         ErrorCode::limit_exceeded, "/model/inputs"},
        {"expression too large",
         [](auto& d) { d["requirement"]["condition"] = long_sum(2100) + " > 0"; },
         ErrorCode::limit_exceeded, "/requirement/condition"},
        {"nested too deeply",
         [](auto& d) { d["requirement"]["condition"] = deep_parentheses(5000); },
         ErrorCode::invalid_input, "/requirement/condition"},
        {"response with prove_invariant",
         [](auto& d) {
             // Under prove_invariant a response requirement is refused, and the path points at its
             // kind.
             d["operation"] = "prove_invariant";
             d["requirement"] = {{"kind", "response"},
                                 {"trigger", "true"},
                                 {"response", "true"},
                                 {"within_ticks", 1}};
         },
         ErrorCode::invalid_input, "/requirement/kind"},
        {"candidate for a bounded check",
         [](auto& d) { d["invariant_candidate"] = "velocity >= 0"; }, ErrorCode::invalid_input,
         "/invariant_candidate"},
        {"source past the horizon",
         [](auto& d) {
             // The source is placed at tick 101, beyond the document's horizon of 100.
             d["sources"] = {{{"tick", 101}, {"document_id", "REQ"}, {"start", 0}, {"end", 1}}};
         },
         ErrorCode::limit_exceeded, "/sources/0/tick"},
        {"source ends before it starts",
         [](auto& d) {
             // A start of 5 after an end of 1 is reported at end.
             d["sources"] = {{{"tick", 1}, {"document_id", "REQ"}, {"start", 5}, {"end", 1}}};
         },
         ErrorCode::invalid_input, "/sources/0/end"},
    };
    // A fresh document for every case keeps edits from accumulating across cases.
    for (const auto& c : cases) {
        nlohmann::json document = braking_input();
        c.edit(document);
        const auto result = parse_temporal_input(document, kLimits);
        const auto* problem = std::get_if<InputProblem>(&result);
        // ASSERT_NE returns from the whole test, so the first case that parses successfully stops
        // all later cases.
        ASSERT_NE(problem, nullptr) << c.what;
        EXPECT_EQ(problem->code, c.code) << c.what << ": " << problem->message;
        EXPECT_EQ(problem->path, c.path) << c.what << ": " << problem->message;
        EXPECT_FALSE(problem->message.empty()) << c.what;
    }
}

TEST(TemporalInputReader, AppliesTheLimitsItIsGiven) {
    // The braking document's horizon of 100 exceeds the limit of 50, so that problem comes first.
    // Once the horizon is set to 50, the node limit of 20 produces the failure.
    TemporalLimits tight;
    tight.max_horizon = 50;
    tight.max_expression_nodes = 20;
    auto over_horizon = parse_temporal_input(braking_input(), tight);
    ASSERT_TRUE(std::holds_alternative<InputProblem>(over_horizon));
    EXPECT_EQ(std::get<InputProblem>(over_horizon).path, "/horizon");

    nlohmann::json document = braking_input();
    document["horizon"] = 50;
    auto over_nodes = parse_temporal_input(document, tight);
    ASSERT_TRUE(std::holds_alternative<InputProblem>(over_nodes));
    EXPECT_EQ(std::get<InputProblem>(over_nodes).code, ErrorCode::limit_exceeded);
    // rfind with position 0 is a starts-with test; only the /model/ prefix is checked, not which
    // entry failed.
    EXPECT_EQ(std::get<InputProblem>(over_nodes).path.rfind("/model/", 0), 0u);
}

TEST(TemporalInputReader, ReadsTheModelWithExactNumbersAndResolvedNames) {
    const TemporalInput input = parsed(braking_input());
    EXPECT_EQ(input.operation, Operation::bounded_check);
    EXPECT_EQ(input.horizon, 100);
    // "1/10" is read as the exact fraction, not as a decimal approximation.
    EXPECT_EQ(input.tick_seconds, mpq_class(1, 10));
    ASSERT_EQ(input.states.size(), 2u);
    EXPECT_EQ(input.states[1].initial, 25);
    ASSERT_EQ(input.inputs.size(), 1u);
    // The text "-1/2" and the decimal text "0.5" both become exact halves.
    EXPECT_EQ(input.inputs[0].min, mpq_class(-1, 2));
    EXPECT_EQ(input.inputs[0].max, mpq_class(1, 2));
    ASSERT_EQ(input.outputs.size(), 1u);
    // The single output, measured_acceleration, gets the real type of its ite expression.
    EXPECT_EQ(input.outputs[0].value.type, ValueType::real);
    EXPECT_EQ(input.requirement.kind, RequirementKind::invariant);

    // A binary64 in JSON is taken at its exact value, not rounded to a short decimal.
    nlohmann::json document = braking_input();
    document["model"]["states"][0]["initial"] = 0.1;
    EXPECT_EQ(parsed(document).states[0].initial, mpq_class(0.1));
    EXPECT_NE(parsed(document).states[0].initial, mpq_class(1, 10));
}

TEST(TemporalInputReader, RequirementNamesSeeOutputs) {
    // Both trigger and response name outputs of the response model, and the response stays a name
    // node in the output slot rather than being replaced by its expression.
    const TemporalInput input = parsed(response_input(6));
    EXPECT_EQ(input.requirement.kind, RequirementKind::response);
    EXPECT_EQ(input.requirement.within_ticks, 6);
    EXPECT_EQ(input.requirement.response.op, Op::name);
    EXPECT_EQ(input.requirement.response.slot, Slot::output);
    ASSERT_EQ(input.sources.size(), 1u);
    EXPECT_EQ(input.sources[0].document_id, "REQ-BRK-7");
}

} // namespace
} // namespace talvek::temporal::test
