/*
 * Builds a typed expression tree from text by recursive descent over the lexer's tokens. Rules run
 * from loosest to tightest: implies, or, and, not, one comparison, + and -, * and /, unary minus,
 * ^, then operands. Each rule checks its operands' types as it builds its node. Names resolve
 * through the caller's lookup, and constants become literals. A depth counter bounds recursion
 * where a rule calls itself or reopens implication. whole rejects leftover tokens and a result of
 * the wrong type.
 */
#include "temporal/check/expression_parser.hpp"

#include "temporal/check/exact_eval.hpp"
#include "temporal/check/expression_lexer.hpp"

#include <array>
#include <utility>

namespace talvek::temporal {
namespace {

// Nesting bound so a hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// Type names as they appear in error messages.
const char* type_name(ValueType type) {
    return type == ValueType::boolean ? "bool" : "real";
}

// These words are never looked up as names. true, false, ite, min and max are handled before the
// check. "and", "or", "not" and "implies" in operand position, as in "x + not y", are rejected.
bool is_reserved(const std::string& word) {
    static const std::array<const char*, 9> kWords = {"and",   "or",  "not", "implies", "true",
                                                      "false", "ite", "min", "max"};
    for (const char* reserved : kWords)
        if (word == reserved)
            return true;
    return false;
}

Expr node(Op op, ValueType type, std::vector<Expr> args) {
    Expr e;
    e.op = op;
    e.type = type;
    e.args = std::move(args);
    return e;
}

// Recursive descent, one level per precedence; every rule returns a typed tree or the error.
class Parser {
  public:
    // lookup_ is held by reference and must outlive the parser. parse_expression keeps it alive
    // for the whole parse.
    Parser(std::vector<Token> tokens, const NameLookup& lookup)
        : tokens_(std::move(tokens)), lookup_(lookup) {}

    Result<Expr> whole(std::optional<ValueType> expected) {
        auto e = implication();
        if (!e)
            return e;
        // Everything must be consumed: "x y" fails at the 'y'.
        if (peek().kind != TokenKind::end)
            return fail("unexpected '" + peek().text + "'");
        if (expected && e->type != *expected)
            return Error{ErrorCode::invalid_input, std::string("must be a ") +
                                                       type_name(*expected) + " expression, not " +
                                                       type_name(e->type)};
        return e;
    }

  private:
    std::vector<Token> tokens_;
    const NameLookup& lookup_;
    std::size_t at_ = 0;
    int depth_ = 0;

    // Never reads past the list: every rule advances only over a word, number or symbol it has
    // checked, so the end token is never passed.
    const Token& peek() const { return tokens_[at_]; }
    bool is_word(const char* word) const {
        return peek().kind == TokenKind::word && peek().text == word;
    }
    bool is_symbol(const char* symbol) const {
        return peek().kind == TokenKind::symbol && peek().text == symbol;
    }
    // Errors point at the current token's offset.
    Error fail(const std::string& what) const {
        return Error{ErrorCode::invalid_input,
                     what + " at offset " + std::to_string(peek().offset)};
    }
    Status expect(const char* symbol) {
        if (!is_symbol(symbol))
            return fail(std::string("expected '") + symbol + "'");
        ++at_;
        return ok_status();
    }

    // Both operands must have the want type. The node then has the gives type, for example real
    // operands giving a bool for '<'.
    Result<Expr> typed(Op op, ValueType want, ValueType gives, Expr a, Expr b, const char* what) {
        if (a.type != want || b.type != want)
            return fail(std::string("'") + what + "' needs " + type_name(want) + " operands");
        return node(op, gives, {std::move(a), std::move(b)});
    }

    // Parentheses and function arguments re-enter here, so this counter limits their nesting too.
    // The recursion makes implies right-associative: "a implies b implies c" is "a implies (b
    // implies c)".
    Result<Expr> implication() {
        if (++depth_ > kMaxDepth)
            return fail("expression nested too deeply");
        auto left = disjunction();
        if (left && is_word("implies")) {
            ++at_;
            auto right = implication();
            if (!right)
                return right;
            left = typed(Op::implies, ValueType::boolean, ValueType::boolean, std::move(*left),
                         std::move(*right), "implies");
        }
        --depth_;
        return left;
    }

    // Left-associative: "p or q or r" is "(p or q) or r".
    Result<Expr> disjunction() {
        auto left = conjunction();
        while (left && is_word("or")) {
            ++at_;
            auto right = conjunction();
            if (!right)
                return right;
            left = typed(Op::logical_or, ValueType::boolean, ValueType::boolean, std::move(*left),
                         std::move(*right), "or");
        }
        return left;
    }

    Result<Expr> conjunction() {
        auto left = negation();
        while (left && is_word("and")) {
            ++at_;
            auto right = negation();
            if (!right)
                return right;
            left = typed(Op::logical_and, ValueType::boolean, ValueType::boolean, std::move(*left),
                         std::move(*right), "and");
        }
        return left;
    }

    // "not" binds looser than comparison, so "not x < 1" is "not (x < 1)". "not not p" recurses
    // once per "not".
    Result<Expr> negation() {
        if (!is_word("not"))
            return comparison();
        ++at_;
        if (++depth_ > kMaxDepth)
            return fail("expression nested too deeply");
        auto inner = negation();
        --depth_;
        if (!inner)
            return inner;
        if (inner->type != ValueType::boolean)
            return fail("'not' needs a bool operand");
        return node(Op::logical_not, ValueType::boolean, {std::move(*inner)});
    }

    // Only one comparison is taken. In "a < b < c", the second '<' is left over and reported by
    // whole or by a closing ')'.
    Result<Expr> comparison() {
        auto left = additive();
        if (!left || peek().kind != TokenKind::symbol)
            return left;
        static const std::array<std::pair<const char*, Op>, 6> kComparisons = {
            {{"<", Op::less},
             {"<=", Op::less_equal},
             {">", Op::greater},
             {">=", Op::greater_equal},
             {"==", Op::equal},
             {"!=", Op::not_equal}}};
        for (const auto& [symbol, op] : kComparisons) {
            if (peek().text != symbol)
                continue;
            ++at_;
            auto right = additive();
            if (!right)
                return right;
            // == and != accept two bools or two reals and always give a bool. The ordering
            // comparisons need reals.
            if (op == Op::equal || op == Op::not_equal) {
                if (left->type != right->type)
                    return fail(std::string("'") + symbol + "' compares a " +
                                type_name(left->type) + " with a " + type_name(right->type));
                return node(op, ValueType::boolean, {std::move(*left), std::move(*right)});
            }
            return typed(op, ValueType::real, ValueType::boolean, std::move(*left),
                         std::move(*right), symbol);
        }
        return left;
    }

    // Left-associative: "a - b - c" is "(a - b) - c".
    Result<Expr> additive() {
        auto left = term();
        while (left && (is_symbol("+") || is_symbol("-"))) {
            const bool plus = peek().text == "+";
            ++at_;
            auto right = term();
            if (!right)
                return right;
            left = typed(plus ? Op::add : Op::subtract, ValueType::real, ValueType::real,
                         std::move(*left), std::move(*right), plus ? "+" : "-");
        }
        return left;
    }

    Result<Expr> term() {
        auto left = unary();
        while (left && (is_symbol("*") || is_symbol("/"))) {
            const bool times = peek().text == "*";
            // The '/' token is kept so the errors below point at the operator, not at the divisor.
            const Token& sign = peek();
            ++at_;
            auto right = unary();
            if (!right)
                return right;
            // The divisor must be constant, so it can be evaluated with no tick values: "x / (4 -
            // 2*2)" fails as division by zero. A bool divisor skips these checks and is rejected
            // by typed.
            if (!times && right->type == ValueType::real && !is_constant(*right))
                return Error{ErrorCode::invalid_input,
                             "'/' divides only by a constant, not by a signal, at offset " +
                                 std::to_string(sign.offset)};
            if (!times && right->type == ValueType::real &&
                evaluate(*right, TickValues{}).number == 0)
                return Error{ErrorCode::invalid_input,
                             "division by zero at offset " + std::to_string(sign.offset)};
            left = typed(times ? Op::multiply : Op::divide, ValueType::real, ValueType::real,
                         std::move(*left), std::move(*right), times ? "*" : "/");
        }
        return left;
    }

    // The operand comes from power, so "-x^2" is "-(x^2)". Repeated minus signs recurse one level
    // each.
    Result<Expr> unary() {
        if (!is_symbol("-"))
            return power();
        ++at_;
        if (++depth_ > kMaxDepth)
            return fail("expression nested too deeply");
        auto inner = unary();
        --depth_;
        if (!inner)
            return inner;
        if (inner->type != ValueType::real)
            return fail("'-' needs a real operand");
        return node(Op::negate, ValueType::real, {std::move(*inner)});
    }

    // Only one '^' is taken, so "x^2^3" leaves a '^' over. The exponent must be a literal number
    // token, never a name or a parenthesized expression. Lexed numbers are never negative, and the
    // bound is checked before the conversion to unsigned.
    Result<Expr> power() {
        auto base = primary();
        if (!base || !is_symbol("^"))
            return base;
        ++at_;
        const Token& exponent = peek();
        if (exponent.kind != TokenKind::number || exponent.number.get_den() != 1 ||
            exponent.number > kMaxExponent)
            return fail("'^' needs a whole exponent from 0 to " + std::to_string(kMaxExponent));
        if (base->type != ValueType::real)
            return fail("'^' needs a real base");
        ++at_;
        Expr e = node(Op::power, ValueType::real, {std::move(*base)});
        e.exponent = static_cast<unsigned>(exponent.number.get_num().get_ui());
        return e;
    }

    Result<Expr> primary() {
        const Token token = peek();
        if (token.kind == TokenKind::number) {
            ++at_;
            Expr e = node(Op::number, ValueType::real, {});
            e.number = token.number;
            return e;
        }
        // Parenthesized contents restart at the loosest rule.
        if (token.kind == TokenKind::symbol && token.text == "(") {
            ++at_;
            auto inner = implication();
            if (!inner)
                return inner;
            if (auto closed = expect(")"); !closed)
                return closed.error();
            return inner;
        }
        if (token.kind != TokenKind::word)
            return fail(token.kind == TokenKind::end ? "expression ends too early"
                                                     : "unexpected '" + token.text + "'");
        ++at_;
        // Literal booleans.
        if (token.text == "true" || token.text == "false") {
            Expr e = node(Op::truth, ValueType::boolean, {});
            e.truth = token.text == "true";
            return e;
        }
        // Function names parse their own argument lists.
        if (token.text == "ite" || token.text == "min" || token.text == "max")
            return call(token.text);
        if (is_reserved(token.text))
            return Error{ErrorCode::invalid_input, "'" + token.text + "' cannot start an operand"};
        return name(token);
    }

    // A name that resolves to a constant becomes a real literal. Any other name becomes a name
    // node carrying the lookup's type, slot and index.
    Result<Expr> name(const Token& token) {
        const auto meaning = lookup_(token.text);
        if (!meaning)
            return Error{ErrorCode::invalid_input, "unknown name '" + token.text + "'"};
        if (meaning->constant) {
            Expr e = node(Op::number, ValueType::real, {});
            e.number = meaning->value;
            return e;
        }
        Expr e = node(Op::name, meaning->type, {});
        e.slot = meaning->slot;
        e.index = meaning->index;
        return e;
    }

    // Takes exactly count comma-separated arguments. An extra argument fails at the comma with
    // "expected ')'".
    Result<std::vector<Expr>> arguments(std::size_t count) {
        if (auto opened = expect("("); !opened)
            return opened.error();
        std::vector<Expr> args;
        while (args.size() < count) {
            if (!args.empty())
                if (auto comma = expect(","); !comma)
                    return comma.error();
            auto arg = implication();
            if (!arg)
                return arg.error();
            args.push_back(std::move(*arg));
        }
        if (auto closed = expect(")"); !closed)
            return closed.error();
        return args;
    }

    // min and max need two reals. ite needs a bool condition and two branches of the same type,
    // which may be bool or real, and the node takes the branches' type.
    Result<Expr> call(const std::string& function) {
        const bool choose = function == "ite";
        auto args = arguments(choose ? 3 : 2);
        if (!args)
            return args.error();
        auto& a = *args;
        if (!choose)
            return typed(function == "min" ? Op::minimum : Op::maximum, ValueType::real,
                         ValueType::real, std::move(a[0]), std::move(a[1]), function.c_str());
        if (a[0].type != ValueType::boolean)
            return fail("'ite' needs a bool condition");
        if (a[1].type != a[2].type)
            return fail("'ite' needs branches of one type");
        const ValueType type = a[1].type;
        return node(Op::choose, type, std::move(a));
    }
};

} // namespace

// Lexing errors are returned unchanged. With no expected type, whole accepts a bool or a real
// expression.
Result<Expr> parse_expression(std::string_view text, const NameLookup& lookup,
                              std::optional<ValueType> expected) {
    auto tokens = lex_expression(text);
    if (!tokens)
        return tokens.error();
    Parser parser(std::move(*tokens), lookup);
    return parser.whole(expected);
}

} // namespace talvek::temporal
