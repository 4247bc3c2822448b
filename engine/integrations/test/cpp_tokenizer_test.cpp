// The C++ tokenizer: what hides a name from the scanner, where lines are counted, what it refuses.
#include "integrations/cpp_tokenizer.hpp"

#include <gtest/gtest.h>

using namespace talvek::integrations;

namespace {

// Keeps only identifier tokens, so each case compares just what counts as code. A failed tokenize
// is reported with its message and gives an empty list instead of stopping the test.
std::vector<std::string> identifiers(std::string_view source) {
    auto tokens = tokenize_cpp(source);
    EXPECT_TRUE(tokens) << tokens.error().message;
    std::vector<std::string> out;
    if (tokens)
        for (const auto& t : *tokens)
            if (t.kind == TokenKind::identifier)
                out.push_back(t.text);
    return out;
}

} // namespace

// Each case hides names inside something the tokenizer must take whole: comments, escaped quotes,
// raw strings with a delimiter or prefix, an escaped character literal, and directives continued
// by a backslash or a multi-line block comment. Digit separators must not open a character
// literal.
TEST(CppTokenizer, NamesInsideCommentsLiteralsAndDirectivesAreNotCode) {
    struct Case {
        const char* source;
        std::vector<std::string> code;
    };
    const Case cases[] = {
        {"a // margin b\nc", {"a", "c"}},
        {"a /* margin\n b */ c", {"a", "c"}},
        {"a \"margin \\\" b\" c", {"a", "c"}},
        {"a R\"x(margin )\" b)x\" c", {"a", "c"}},
        {"a u8R\"(margin)\" c", {"a", "c"}},
        {"a L'\\'' c", {"a", "c"}},
        {"#define MARGIN 5 \\\n  + b\na", {"a"}},
        {"  # include <margin.hpp> /* x\n y */ b\na", {"a"}}, // the comment continues the line
        {"x = 1'000'000; y", {"x", "y"}}, // digit separators are not character literals
        {"a // continued \\\n comment\nb", {"a", "b"}},
        {"a\xC3\xA9z b", {"a\xC3\xA9z", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(identifiers(c.source), c.code) << c.source;
}

TEST(CppTokenizer, CountsLinesThroughCommentsRawStringsAndContinuations) {
    const char* source = "a\n/* one\n two */\nR\"(x\ny)\" b\n#define X \\\n 1\nc // d\n";
    auto tokens = tokenize_cpp(source);
    ASSERT_TRUE(tokens);
    std::map<std::string, int> lines;
    for (const auto& t : *tokens)
        lines[t.text] = t.line;
    EXPECT_EQ(lines["a"], 1);
    EXPECT_EQ(lines["one two"], 2);
    EXPECT_EQ(lines["x\ny"], 4);
    EXPECT_EQ(lines["b"], 5);
    EXPECT_EQ(lines["c"], 8);
    EXPECT_EQ(lines["d"], 8);
}

TEST(CppTokenizer, MarksDocumentationAndTrailingComments) {
    auto tokens =
        tokenize_cpp("/// doc\n//! also\n// plain\n//// rule\n/** block */ x; ///< after\n");
    ASSERT_TRUE(tokens);
    std::vector<std::tuple<std::string, bool, bool>> comments;
    for (const auto& t : *tokens)
        if (t.kind == TokenKind::comment)
            comments.emplace_back(t.text, t.doc, t.trailing);
    const std::vector<std::tuple<std::string, bool, bool>> expected{
        {"doc", true, false},      {"also", true, false},  {"plain", false, false},
        {"// rule", false, false}, {"block", true, false}, {"after", true, true}};
    EXPECT_EQ(comments, expected);
}

// Each refusal is invalid_input and names the line where the problem starts. A space in the
// raw-string delimiter is malformed rather than unterminated, and the NUL case needs an explicit
// length of 6 to keep the byte inside the string.
TEST(CppTokenizer, RefusesUnterminatedTextAndBinaryBytesNamingTheLine) {
    struct Case {
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        {"a;\n/* never closed", "unterminated block comment starting at line 2"},
        {"a;\nb;\nc = \"open\n", "unterminated string literal at line 3"},
        {"c = 'x\n", "unterminated character literal at line 1"},
        {"a;\nR\"d(never)x\"", "unterminated raw string literal at line 2"},
        {"R\"a b(x)a b\"", "malformed raw string literal at line 1"},
        {std::string("a;\nb\0c", 6), "binary byte in the source at line 2"},
        {"a\x01", "binary byte in the source at line 1"},
    };
    for (const auto& c : cases) {
        auto tokens = tokenize_cpp(c.source);
        ASSERT_FALSE(tokens) << c.source;
        EXPECT_EQ(tokens.error().code, talvek::ErrorCode::invalid_input);
        EXPECT_EQ(tokens.error().message, c.message);
    }
}

// Scope and arrow stay whole, while the ">>" that closes nested angles is split into two tokens.
TEST(CppTokenizer, KeepsScopeAndArrowAsOneTokenAndSplitsAngles) {
    auto tokens = tokenize_cpp("a::b->c<d<e>>");
    ASSERT_TRUE(tokens);
    std::vector<std::string> texts;
    for (const auto& t : *tokens)
        texts.push_back(t.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"a", "::", "b", "->", "c", "<", "d", "<", "e", ">", ">"}));
}
