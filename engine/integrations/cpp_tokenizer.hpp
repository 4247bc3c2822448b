// A C++ tokenizer for the planner source scanner: enough of the language's lexical rules that a
// name inside a comment, a string, a raw string or a preprocessor line is never read as code.
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace talvek::integrations {

enum class TokenKind {
    identifier, // also keywords
    number,     // a preprocessing number: 4.5, 0x1F, 1'000, 2.5e-3f
    string,     // "..." or R"d(...)d", any prefix; `text` holds the contents without quotes
    character,  // '...'
    punct,      // one character, or "::" and "->"
    comment     // `text` holds the comment without its markers; `doc` for /// and /** */
};

struct Token {
    TokenKind kind = TokenKind::punct;
    std::string text;
    int line = 1;          // where the token starts, counting from 1
    int end_line = 1;      // where it ends (comments and raw strings may span lines)
    bool doc = false;      // documentation comment (///, //!, /**, /*!)
    bool trailing = false; // a comment that follows code on the same line
};

// Fails with invalid_input (naming the line) on an unterminated block comment, string, character
// or raw string literal, and on bytes no source text holds (NUL and other control bytes).
// Preprocessor lines, with their continuations, produce no tokens.
Result<std::vector<Token>> tokenize_cpp(std::string_view source);

} // namespace talvek::integrations
