/*
 * Tests the expression parser and exact evaluator against a small name table in which x resolves
 * to a default meaning, flag to a boolean input and k to the constant 4. value_of parses a text
 * with no expected type and evaluates it over one tick that holds x as state 0 and flag as input
 * 0, so results compare as exact rationals or truths. Further tests require every refused text to
 * carry invalid_input and a nonempty message, check the expected-type argument, node counting and
 * constant folding, and require 100000-deep nesting to be refused.
 */
#include "temporal/check/exact_eval.hpp"
#include "temporal/check/expression_parser.hpp"

#include <gtest/gtest.h>

namespace talvek::temporal {
namespace {

// x is a real state, flag a bool input, k a constant 4.
std::optional<NameMeaning> lookup(const std::string& name) {
    // x gets this meaning unchanged, so its slot, type and index are whatever NameMeaning defaults
    // to; value_of places x's value at state position 0 to match.
    NameMeaning meaning;
    if (name == "x")
        return meaning;
    if (name == "flag") {
        meaning.slot = Slot::input;
        meaning.type = ValueType::boolean;
        return meaning;
    }
    if (name == "k") {
        meaning.constant = true;
        meaning.value = 4;
        return meaning;
    }
    // Every other name is unknown, so texts such as "speed" in the refusal list fail to parse.
    return std::nullopt;
}

Value value_of(const std::string& text, const mpq_class& x = 3, bool flag = true) {
    // With no expected type, a text may produce either a number or a truth, so one helper serves
    // both tables below.
    auto parsed = parse_expression(text, lookup, std::nullopt);
    EXPECT_TRUE(parsed.ok()) << text << ": " << (parsed.ok() ? "" : parsed.error().message);
    // The EXPECT above has already recorded the failure; a default Value is returned so the
    // caller's comparison fails as well.
    if (!parsed.ok())
        return {};
    // The first two groups are states and inputs; the third is left empty. flag's number 0 is
    // unused because it is boolean, and x's truth is likewise unused.
    TickValues values{{Value{x, false}}, {Value{0, flag}}, {}};
    return evaluate(*parsed, values);
}

// Worked cases: "-2^2" is -4, so power binds tighter than unary minus; "10 - 4 - 3" is 3, so
// subtraction groups left; "1 / 3 * 3" is exactly 1 because values are rationals; "0.25 + x / k"
// is 1/4 + 3/4.
TEST(TemporalExpression, EvaluatesExactlyWithTheUsualPrecedence) {
    const struct {
        const char* text;
        mpq_class expected;
    } numbers[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"-2^2", -4},
        {"x^3 - x", 24},
        {"x * 1/10", mpq_class(3, 10)},
        {"10 - 4 - 3", 3},
        {"1 / 3 * 3", 1},
        {"0.25 + x / k", 1},
        {"min(x, k) - max(x, k)", -1},
        {"ite(flag, x, k)", 3},
        {"x^0", 1},
        {"k / (k - 2)", 2},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(value_of(c.text).number, c.expected) << c.text;

    // "0.1 + 0.2 == 0.3" holds because decimal literals are exact. "false implies false implies
    // false" is true only if implies groups to the right: false implies (true) gives true, whereas
    // (true) implies false would give false.
    const struct {
        const char* text;
        bool expected;
    } truths[] = {
        {"0.1 + 0.2 == 0.3", true},
        {"not flag or flag", true},
        {"not (flag or flag)", false},
        {"flag and x > 2 and x <= 3", true},
        {"false implies false implies false", true},
        {"flag implies x < 0", false},
        {"flag != (x == 3)", false},
        {"ite(x >= k, false, true)", true},
    };
    for (const auto& c : truths)
        EXPECT_EQ(value_of(c.text).truth, c.expected) << c.text;
}

TEST(TemporalExpression, RefusesBadTextsWithAReason) {
    // Refusals include a divisor that is a variable (x / x), a constant divisor of zero (k - 4
    // with k = 4), exponents that are too large, fractional or variable, chained comparisons, and
    // operators applied to the wrong type.
    const char* const bad[] = {
        "",
        "1 +",
        "x +* 2",
        "(x",
        "x)",
        "speed",
        "x / x",
        "x / (k - 4)",
        "x ^ 9",
        "x ^ x",
        "x ^ 1.5",
        "1 < 2 < 3",
        "flag + 1",
        "not x",
        "-flag",
        "ite(x, 1, 2)",
        "ite(flag, 1, flag)",
        "min(1)",
        "x $ 2",
        "1.",
        "and",
        "tick",
        "x == flag",
    };
    for (const char* text : bad) {
        auto parsed = parse_expression(text, lookup, std::nullopt);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.code(), ErrorCode::invalid_input) << text;
        EXPECT_FALSE(parsed.error().message.empty()) << text;
    }
}

TEST(TemporalExpression, ChecksTheExpectedTypeAndCountsNodes) {
    // The expected type rejects a real sum where a truth is wanted, and a comparison where a
    // number is wanted.
    EXPECT_FALSE(parse_expression("x + 1", lookup, ValueType::boolean).ok());
    EXPECT_FALSE(parse_expression("x > 1", lookup, ValueType::real).ok());
    // Five nodes: the add, x, the multiply, the literal folded from k, and the literal 2.
    auto parsed = parse_expression("x + k * 2", lookup, ValueType::real);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(node_count(*parsed), 5); // the constant is folded into a literal node
    EXPECT_TRUE(is_constant(*parse_expression("k * 2 - 1", lookup, ValueType::real)));
    EXPECT_FALSE(is_constant(*parsed));
}

TEST(TemporalExpression, SurvivesHostileNesting) {
    // Each text stacks 100000 copies of one prefix around a valid operand; the parser must return
    // an error rather than accept it.
    for (const std::string prefix : {"(", "-", "not "}) {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += prefix;
        // "not" needs a boolean operand, so flag closes that text; parentheses and minus close on
        // the real x.
        text += prefix == "not " ? "flag" : "x";
        auto parsed = parse_expression(text, lookup, std::nullopt);
        EXPECT_FALSE(parsed.ok()) << prefix;
    }
}

} // namespace
} // namespace talvek::temporal
