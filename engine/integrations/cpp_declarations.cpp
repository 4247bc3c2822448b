/*
 * Scans a C++ token stream for configuration values and reports each one as a CppVariable with a
 * name, type, default value, line and documentation. Finder first builds a code-only view that
 * drops comments but keeps each token's index in the full list, so comments can be found again. It
 * then makes two passes. In the first, calls named like declare_parameter or get_parameter become
 * ROS parameters named by their first string argument. In the second, a scope walk reads
 * ';'-terminated statements as declarations, keeping initialised class members and const or
 * constexpr variables. Parameter names are deduplicated, and a stable sort by line keeps
 * parameters ahead of same-line declarations.
 */
#include "integrations/cpp_declarations.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>

namespace talvek::integrations {
namespace {

using Tokens = std::vector<Token>;

// Code tokens only; comments stay in the full list, reachable through `full`.
struct Code {
    // t holds the code tokens only. full[i] is the index of t[i] in the full token list, which
    // doc_for needs to reach the neighbouring comments.
    std::vector<const Token*> t;
    std::vector<std::size_t> full;
};

// Only punctuation and identifiers compare, so a string literal "(" never counts as a bracket.
bool is(const Token* t, std::string_view text) {
    return t->kind == TokenKind::punct || t->kind == TokenKind::identifier ? t->text == text
                                                                           : false;
}

bool ident(const Token* t) {
    return t->kind == TokenKind::identifier;
}

// A statement starting with one of these is not read as a declaration. A listed word directly
// before '{' (else, do, try) makes the brace a block rather than an initialiser.
const std::set<std::string_view>& statement_keywords() {
    static const std::set<std::string_view> words{
        "return",  "using",  "typedef", "friend",    "static_assert", "if",       "for",
        "while",   "switch", "case",    "goto",      "break",         "continue", "delete",
        "throw",   "do",     "else",    "namespace", "enum",          "struct",   "class",
        "union",   "public", "private", "protected", "operator",      "template", "co_return",
        "default", "new",    "sizeof",  "decltype",  "try",           "catch"};
    return words;
}

// These are skipped before the type. const and constexpr among them mark the declaration as
// constant.
const std::set<std::string_view>& specifiers() {
    static const std::set<std::string_view> words{
        "static",   "constexpr",    "const",  "inline",    "mutable",
        "volatile", "thread_local", "extern", "constinit", "consteval"};
    return words;
}

// Drops underscores and lower-cases, so declare_parameter, declareParameter and DECLARE_PARAMETER
// all become "declareparameter".
std::string lower_compact(std::string_view word) {
    std::string out;
    for (char c : word)
        if (c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool declares_parameter(std::string_view word) {
    const std::string w = lower_compact(word);
    // Any name containing the word counts, such as declare_parameter_or, but a final 's' excludes
    // plural forms such as declare_parameters. w cannot be empty when the find succeeds.
    return w.find("declareparameter") != std::string::npos && w.back() != 's';
}

bool reads_parameter(std::string_view word) {
    const std::string w = lower_compact(word);
    // Only get_parameter and get_parameter_or count as reads, in any case or underscore style.
    return w == "getparameter" || w == "getparameteror";
}

bool parameter_call(const Token* t) {
    return ident(t) && (declares_parameter(t->text) || reads_parameter(t->text));
}

// Index of the token closing the bracket opened at `open`, or `end` when it never closes.
// Calls and template lists get a window, so a flood of unclosed ones stays linear.
constexpr std::size_t kCallWindow = 4096;

// Counts only the bracket kind found at open and ignores the others. Any opener other than ( [ <
// is paired with '}'. For '<', a ';' or '{' reached before the match means it was a comparison, as
// in a < b;, and gives end.
std::size_t matching(const Code& c, std::size_t open, std::size_t end) {
    const std::string o = c.t[open]->text;
    const std::string cl = o == "(" ? ")" : o == "[" ? "]" : o == "<" ? ">" : "}";
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        if (is(c.t[i], o))
            ++depth;
        else if (is(c.t[i], cl) && --depth == 0)
            return i;
        else if (o == "<" && (is(c.t[i], ";") || is(c.t[i], "{")))
            return end; // not a template argument list after all
    }
    return end;
}

// Tokens joined as a reader would write them: blanks only between two words.
std::string join(const Code& c, std::size_t b, std::size_t e, std::size_t max = 120) {
    std::string out;
    for (std::size_t i = b; i < e && out.size() < max; ++i) {
        const Token* t = c.t[i];
        std::string piece = t->kind == TokenKind::string      ? "\"" + t->text + "\""
                            : t->kind == TokenKind::character ? "'" + t->text + "'"
                                                              : t->text;
        const bool word = t->kind != TokenKind::punct;
        // A space goes before a non-punctuation token only when the previous token is also one or
        // is a comma. So std :: vector < int > joins as std::vector<int>, and f ( a , b ) joins as
        // f(a, b).
        if (i > b && word && (c.t[i - 1]->kind != TokenKind::punct || is(c.t[i - 1], ",")))
            out += ' ';
        out += piece;
    }
    // The loop stops once the text reaches max, but the last piece can overshoot, so the result is
    // cut to max and marked with an ellipsis.
    if (out.size() > max)
        out = out.substr(0, max) + "…";
    return out;
}

// A numeric literal as a number: digit separators and suffixes dropped; nullopt otherwise.
std::optional<double> literal_number(std::string text) {
    // Examples: 1'000UL gives 1000, 0x1F gives 31, 0b101 gives 5 and 2.5f gives 2.5. In hex a
    // trailing F is a digit, so it is kept.
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const bool binary = text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B');
    while (!text.empty() && std::string_view("uUlLzZ").find(text.back()) != std::string_view::npos)
        text.pop_back();
    if (!hex && !text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.pop_back();
    if (text.empty())
        return std::nullopt;
    // In hex, e is a digit, so only a '.' or a p exponent makes the literal real.
    const bool real = hex ? text.find_first_of(".pP") != std::string::npos
                          : !binary && text.find_first_of(".eE") != std::string::npos;
    char* end = nullptr;
    double value = 0;
    if (binary)
        value = static_cast<double>(std::strtoull(text.c_str() + 2, &end, 2));
    else if (!real) // base 0 also reads a leading-zero literal as octal, as C++ does
        value = static_cast<double>(std::strtoull(text.c_str(), &end, 0));
    else
        value = std::strtod(text.c_str(), &end);
    // Rejects leftover characters, so a literal that is not fully consumed, such as 10_km with a
    // user-defined suffix, gives nullopt.
    if (end == nullptr || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The value an initialiser gives: a lone (signed) number, a text, true/false, or its code.
nlohmann::json initial_value(const Code& c, std::size_t b, std::size_t e) {
    // Peels up to eight layers of parentheses that wrap the whole range, so ((-2.5)) reads as
    // -2.5. An empty range gives JSON null.
    for (int peel = 0; peel < 8 && e > b + 1 && is(c.t[b], "(") && matching(c, b, e) == e - 1;
         ++peel) {
        ++b;
        --e;
    }
    if (b >= e)
        return nullptr;
    double sign = 1;
    std::size_t k = b;
    // A sign is honoured only as a lone prefix to a single token, so -2 is a number while -2 * k
    // falls through to code text.
    if (e - b == 2 && (is(c.t[b], "-") || is(c.t[b], "+"))) {
        sign = is(c.t[b], "-") ? -1 : 1;
        ++k;
    }
    if (e - k == 1 && c.t[k]->kind == TokenKind::number)
        if (auto number = literal_number(c.t[k]->text)) {
            const std::string& text = c.t[k]->text;
            const bool hex = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0;
            const bool integral = hex ? text.find_first_of(".pP") == std::string::npos
                                      : text.find_first_of(".eE") == std::string::npos;
            if (integral && *number < 9.0e15) // exact in a double, so exact as an integer
                return static_cast<std::int64_t>(sign * *number);
            return sign * *number;
        }
    // Adjacent string literals concatenate as they do in C++, so "a" "b" gives "ab". Anything else
    // returns its joined code text, such as kBase * 2.
    bool all_strings = true;
    std::string text;
    for (std::size_t i = b; i < e; ++i) {
        all_strings = all_strings && c.t[i]->kind == TokenKind::string;
        text += c.t[i]->text;
    }
    if (all_strings)
        return text;
    return join(c, b, e);
}

// The documentation of a declaration: comments right above it, else one trailing its line.
std::string doc_for(const Tokens& all, std::size_t first_full, int first_line, int last_line,
                    std::size_t after_full) {
    // Walks back from the declaration's first token over consecutive non-trailing comments. Each
    // comment must end no more than one line above the start of the one after it, so a blank line
    // ends the run. The collected comments are joined with spaces in source order, skipping empty
    // ones.
    std::vector<std::string> above;
    int expect = first_line;
    for (std::size_t i = first_full; i-- > 0;) {
        const Token& t = all[i];
        if (t.kind != TokenKind::comment || t.trailing || t.end_line < expect - 1)
            break;
        above.push_back(t.text);
        expect = t.line;
    }
    std::string out;
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        if (it->empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += *it;
    }
    if (!out.empty())
        return out;
    // When nothing was found above, only the two full-list tokens from after_full are checked for
    // a trailing comment that is still on the declaration's last line.
    for (std::size_t i = after_full; i < all.size() && i < after_full + 2; ++i) {
        const Token& t = all[i];
        if (t.line > last_line)
            break;
        if (t.kind == TokenKind::comment && t.trailing)
            return t.text;
    }
    return "";
}

// Split [b, e) at top-level commas.
std::vector<std::pair<std::size_t, std::size_t>> arguments(const Code& c, std::size_t b,
                                                           std::size_t e) {
    // Only ( [ { nest, not angle brackets. An empty range gives no arguments, so f() has none,
    // while f(a,) ends with an empty one.
    std::vector<std::pair<std::size_t, std::size_t>> out;
    int depth = 0;
    std::size_t start = b;
    for (std::size_t i = b; i < e; ++i) {
        const Token* t = c.t[i];
        if (is(t, "(") || is(t, "[") || is(t, "{"))
            ++depth;
        else if (is(t, ")") || is(t, "]") || is(t, "}"))
            --depth;
        else if (depth == 0 && is(t, ",")) {
            out.emplace_back(start, i);
            start = i + 1;
        }
    }
    if (start < e || !out.empty())
        out.emplace_back(start, e);
    return out;
}

std::string type_of_value(const nlohmann::json& value, const Code& c, std::size_t b,
                          std::size_t e) {
    // Uses the last token of the range to tell the literal's form, so -2.0 gives double and 42 or
    // 0x10 give int64_t. true and false give bool, a string literal gives std::string, and
    // anything else gives auto.
    if (value.is_number()) {
        const std::string& text = c.t[e - 1]->text;
        const bool real = text.find_first_of(".eE") != std::string::npos &&
                          text.rfind("0x", 0) != 0 && text.rfind("0X", 0) != 0;
        return real ? "double" : "int64_t";
    }
    if (e - b == 1 && (is(c.t[b], "true") || is(c.t[b], "false")))
        return "bool";
    if (value.is_string() && c.t[b]->kind == TokenKind::string)
        return "std::string";
    return "auto";
}

// Holds a reference to the caller's token vector and stores pointers into it, so that vector must
// outlive the Finder. run moves found_ out, so it is meant to be called once.
class Finder {
  public:
    Finder(const Tokens& all) : all_(all) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].kind != TokenKind::comment) {
                c_.t.push_back(&all[i]);
                c_.full.push_back(i);
            }
    }

    std::vector<CppVariable> run() {
        for (std::size_t i = 0; i < c_.t.size(); ++i)
            if (parameter_call(c_.t[i]))
                parameter(i);
        declarations();
        std::stable_sort(found_.begin(), found_.end(), [](const auto& a, const auto& b) {
            return a.line_number < b.line_number;
        });
        return std::move(found_);
    }

  private:
    // In klass scope any initialised declaration is reported. In outer and block scope, only const
    // or constexpr ones are.
    enum class Scope { outer, klass, block };

    // Ordinary declarations are never deduplicated. A ROS parameter whose name was already seen is
    // dropped, so the first call in token order, whether it declares or reads, supplies the type,
    // default and doc.
    void add(CppVariable v) {
        if (v.is_ros_param) {
            if (!param_names_.insert(v.name).second)
                return;
        }
        found_.push_back(std::move(v));
    }

    // declare_parameter<T>("name", default), get_parameter("name")... at code index `at`.
    void parameter(std::size_t at) {
        // Gives up silently when the template list or the call's parentheses do not close within
        // kCallWindow tokens of the call name.
        const std::size_t n = c_.t.size();
        std::size_t k = at + 1;
        std::string type;
        const std::size_t window = std::min(n, at + kCallWindow);
        if (k < n && is(c_.t[k], "<")) {
            const std::size_t close = matching(c_, k, window);
            if (close == window)
                return;
            type = join(c_, k + 1, close);
            k = close + 1;
        }
        if (k >= n || !is(c_.t[k], "("))
            return;
        const std::size_t close = matching(c_, k, window);
        if (close == window)
            return;
        const auto args = arguments(c_, k + 1, close);
        std::size_t name_arg = args.size();
        // The name argument is the first argument that contains a string literal.
        for (std::size_t a = 0; a < args.size() && name_arg == args.size(); ++a)
            for (std::size_t i = args[a].first; i < args[a].second; ++i)
                if (c_.t[i]->kind == TokenKind::string)
                    name_arg = a;
        if (name_arg == args.size())
            return;
        CppVariable v;
        v.is_ros_param = true;
        // The name is the concatenation of that argument's string literals, so
        // declare_parameter<double>(prefix + ".margin", 2.0) gives ".margin", with that literal's
        // line.
        for (std::size_t i = args[name_arg].first; i < args[name_arg].second; ++i)
            if (c_.t[i]->kind == TokenKind::string) {
                v.name += c_.t[i]->text;
                v.line_number = c_.t[i]->line;
            }
        if (v.name.empty())
            return;
        const bool declares = declares_parameter(c_.t[at]->text);
        // Only declare-style calls take a default, from the argument after the name. Without an
        // explicit template type, the default's literal form picks the type, and failing that a
        // following .as_double() or similar is used.
        if (declares && name_arg + 1 < args.size()) {
            const auto [b, e] = args[name_arg + 1];
            v.default_value = initial_value(c_, b, e);
            if (type.empty() && b < e)
                type = type_of_value(v.default_value, c_, b, e);
        }
        if (type.empty())
            type = read_type(close);
        v.cpp_type = type.empty() ? "auto" : type;
        // The doc is searched above the start of the statement that holds the call, and after the
        // call's closing parenthesis.
        v.doc_comment = doc_for(all_, c_.full[statement_start(at)], c_.t[statement_start(at)]->line,
                                c_.t[close]->line, c_.full[close] + 1);
        add(std::move(v));
    }

    // `.as_double()` and friends after a parameter read name its type.
    std::string read_type(std::size_t close) const {
        // For example, get_parameter("x").as_int() gives int64_t. Any other member, or no member
        // call, gives an empty type, which becomes auto.
        if (close + 2 >= c_.t.size() || !is(c_.t[close + 1], "."))
            return "";
        const std::string& m = c_.t[close + 2]->text;
        if (m == "as_double")
            return "double";
        if (m == "as_int")
            return "int64_t";
        if (m == "as_bool")
            return "bool";
        if (m == "as_string")
            return "std::string";
        return "";
    }

    std::size_t statement_start(std::size_t at) const {
        std::size_t k = at;
        // Scans back to the nearest ';', '{' or '}', but no further than kCallWindow tokens, so
        // very long statements stay bounded.
        const std::size_t floor = at > kCallWindow ? at - kCallWindow : 0;
        while (k > floor && !is(c_.t[k - 1], ";") && !is(c_.t[k - 1], "{") && !is(c_.t[k - 1], "}"))
            --k;
        return k;
    }

    // What the statement read so far holds at bracket depth zero; kept as tokens pass, so a
    // long statement is not read again at each brace.
    struct Flags {
        bool paren = false, assign = false, enumeration = false, klass = false, space = false;
        int angle = 0;
        // paren and assign are set only outside angle brackets, so std::function<void()> or
        // std::array<int, N = 3> does not look like a call or an assignment. The keyword flags are
        // set at any depth.
        void add(const Token* t) {
            if (is(t, "<"))
                ++angle;
            else if (is(t, ">") && angle > 0)
                --angle;
            else if (angle == 0 && is(t, "("))
                paren = true;
            else if (angle == 0 && is(t, "="))
                assign = true;
            enumeration |= is(t, "enum");
            klass |= is(t, "struct") || is(t, "class") || is(t, "union");
            space |= is(t, "namespace") || is(t, "extern");
        }
    };

    // Walks scopes; statements end at ';' and are read as declarations in their scope.
    void declarations() {
        // A '}' closes the innermost scope but never the outer one. An access label such as
        // public: resets the statement start, so the following member is read from its own first
        // token.
        std::vector<Scope> scopes{Scope::outer};
        const std::size_t n = c_.t.size();
        std::size_t start = 0;
        Flags flags;
        for (std::size_t i = 0; i < n; ++i) {
            const Token* t = c_.t[i];
            if (is(t, ";")) {
                statement(start, i, scopes.back());
                start = i + 1;
                flags = Flags{};
            } else if (is(t, "}")) {
                if (scopes.size() > 1)
                    scopes.pop_back();
                start = i + 1;
                flags = Flags{};
            } else if (is(t, ":") && i == start + 1 &&
                       (is(c_.t[start], "public") || is(c_.t[start], "private") ||
                        is(c_.t[start], "protected"))) {
                start = i + 1;
                flags = Flags{};
            } else if (is(t, "{")) {
                const auto opened = opens(flags, start, i);
                if (opened) {
                    scopes.push_back(*opened);
                    start = i + 1;
                    flags = Flags{};
                } else {
                    // A '{' that opens no scope is skipped to its match, which keeps the braced
                    // initialiser inside the current statement. If it never closes, the walk ends.
                    i = std::min(matching(c_, i, n),
                                 n - 1); // an initialiser: part of the statement
                }
            } else {
                flags.add(t);
            }
        }
    }

    // What a '{' after the statement [b, i) opens, or nullopt when it starts an initialiser.
    std::optional<Scope> opens(const Flags& f, std::size_t b, std::size_t i) const {
        // Order matters. '=' and enum are checked first, so Foo x = {...} and enum bodies are
        // never scopes. namespace and extern blocks count as outer, and class bodies as klass,
        // unless a '(' came first. An ordinary identifier right before '{' means a braced
        // initialiser. Anything else, such as a function body or a control statement, is a block.
        if (f.assign || f.enumeration)
            return std::nullopt;
        if (f.space && !f.paren)
            return Scope::outer;
        if (f.klass && !f.paren)
            return Scope::klass;
        if (i >= b + 2 && ident(c_.t[i - 1]) && !f.paren &&
            statement_keywords().count(c_.t[i - 1]->text) == 0)
            return std::nullopt; // `double margin{2.0}`
        return Scope::block;
    }

    // A declaration `[specifiers] type name (= init | {init}) [, name = init]...;`.
    void statement(std::size_t b, std::size_t e, Scope scope) {
        // Statements that begin with a keyword or a non-identifier are not declarations.
        if (b >= e || !ident(c_.t[b]) || statement_keywords().count(c_.t[b]->text))
            return;
        if (is(c_.t[b], "[")) // attributes
            return;
        bool constant = false;
        std::size_t k = b;
        while (k < e && ident(c_.t[k]) && specifiers().count(c_.t[k]->text)) {
            constant |= c_.t[k]->text == "const" || c_.t[k]->text == "constexpr";
            ++k;
        }
        const std::size_t type_begin = k;
        int angle = 0;
        std::size_t stop = e;
        // The type runs from after the specifiers up to the first top-level = { [ , or :, and the
        // identifier just before that point is the name. A top-level (, operator or ~ means a
        // function or constructor-style initialisation and ends the read.
        for (; k < e; ++k) {
            const Token* t = c_.t[k];
            if (is(t, "<"))
                ++angle;
            else if (is(t, ">") && angle > 0)
                --angle;
            else if (angle == 0 && (is(t, "(") || is(t, "operator") || is(t, "~")))
                return; // a function, or direct initialisation we do not read
            else if (angle == 0 &&
                     (is(t, "=") || is(t, "{") || is(t, "[") || is(t, ",") || is(t, ":"))) {
                stop = k;
                break;
            }
            constant |= is(t, "const") || is(t, "constexpr");
        }
        // A type token and a name are needed before stop, so x = 3; is skipped as an assignment
        // and int x; is skipped for having no initialiser.
        if (stop == e || stop < type_begin + 2 || !ident(c_.t[stop - 1]))
            return;
        std::size_t name_at = stop - 1;
        std::size_t type_end = name_at;
        while (type_end >= type_begin + 2 && is(c_.t[type_end - 1], "::") &&
               ident(c_.t[type_end - 2]))
            type_end -= 2; // `const double Planner::kLimit = 1.0;`
        if (type_end <= type_begin)
            return;
        // Constness found anywhere in the type, as in std::string const kName, also counts.
        const bool wanted = scope == Scope::klass || constant;
        if (!wanted)
            return;
        std::string type;
        // Drops specifier words and puts a space only between two identifiers, so static const
        // unsigned long gives "unsigned long" and std::array<int, 3> gives "std::array<int,3>".
        for (std::size_t i = type_begin; i < type_end; ++i)
            if (!is(c_.t[i], "const") && !is(c_.t[i], "constexpr") && !is(c_.t[i], "static") &&
                !is(c_.t[i], "inline") && !is(c_.t[i], "mutable"))
                type += (type.empty() || !ident(c_.t[i]) || !ident(c_.t[i - 1]) ? "" : " ") +
                        c_.t[i]->text;
        declarator(name_at, stop, e, type, b);
    }

    // One declarator and, after a comma, the ones that follow it.
    void declarator(std::size_t name_at, std::size_t stop, std::size_t e, const std::string& type,
                    std::size_t first) {
        // Handles declarations such as double a = 1, b{2};, where each name after a top-level
        // comma is read with the first name's type. A declarator without = or { ends the list, so
        // in int a = 1, b; only a is reported.
        while (true) {
            std::size_t k = stop;
            // An array suffix such as [3] is skipped before the initialiser. If nothing follows
            // the suffix, the declarator is dropped.
            if (k < e && is(c_.t[k], "[")) {
                k = matching(c_, k, e) + 1;
                if (k >= e)
                    return;
            }
            std::size_t init_b = k, init_e = k, next = e;
            if (is(c_.t[k], "=")) {
                init_b = k + 1;
                init_e = end_of_initialiser(init_b, e);
                next = init_e;
            } else if (is(c_.t[k], "{")) {
                const std::size_t close = matching(c_, k, e);
                if (close >= e)
                    return;
                init_b = k + 1;
                init_e = close;
                next = close + 1;
            } else {
                return; // no initialiser (or a bit-field)
            }
            record(name_at, type, init_b, init_e, first, next);
            if (next >= e || !is(c_.t[next], ",") || next + 1 >= e || !ident(c_.t[next + 1]))
                return;
            // The next declarator's name is the identifier after the comma, and its initialiser is
            // looked for right after that name.
            name_at = next + 1;
            stop = next + 2;
            if (stop >= e)
                return;
        }
    }

    // Stops at the first comma outside brackets, so in int a = f(1, 2), b = 3; the initialiser of
    // a ends before b.
    std::size_t end_of_initialiser(std::size_t b, std::size_t e) const {
        int depth = 0;
        for (std::size_t i = b; i < e; ++i) {
            if (is(c_.t[i], "(") || is(c_.t[i], "{") || is(c_.t[i], "["))
                ++depth;
            else if (is(c_.t[i], ")") || is(c_.t[i], "}") || is(c_.t[i], "]"))
                --depth;
            else if (depth == 0 && is(c_.t[i], ","))
                return i;
        }
        return e;
    }

    void record(std::size_t name_at, const std::string& type, std::size_t b, std::size_t e,
                std::size_t first, std::size_t after) {
        // An initialiser that calls a parameter function is skipped, because the parameter pass
        // already reports it under the parameter's own name.
        for (std::size_t i = b; i < e; ++i)
            if (parameter_call(c_.t[i]))
                return; // reported as the parameter it reads
        CppVariable v;
        v.name = c_.t[name_at]->text;
        v.cpp_type = type;
        v.default_value = initial_value(c_, b, e);
        v.line_number = c_.t[name_at]->line;
        // Clamped to the last code token, so a declarator that ends the token stream still has a
        // valid line and search start for its trailing comment.
        const std::size_t last = std::min(after, c_.t.size() - 1);
        v.doc_comment =
            doc_for(all_, c_.full[first], c_.t[first]->line, c_.t[last]->line, c_.full[last] + 1);
        add(std::move(v));
    }

    const Tokens& all_;
    Code c_;
    std::vector<CppVariable> found_;
    std::set<std::string> param_names_;
};

} // namespace

// Builds a fresh Finder for each call, so no state such as seen parameter names carries over
// between token lists.
std::vector<CppVariable> find_variables(const std::vector<Token>& tokens) {
    return Finder(tokens).run();
}

} // namespace talvek::integrations
