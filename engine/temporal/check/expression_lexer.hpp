// Splits an expression text into tokens: numbers, names, operators and punctuation.
#pragma once

#include "core/result.hpp"

#include <gmpxx.h>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::temporal {

enum class TokenKind { number, word, symbol, end };

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text; // words and symbols as written
    mpq_class number; // integers and decimals ("0.25"), exactly
    std::size_t offset = 0;
};

// Fails on a character that starts no token, naming it and its offset.
Result<std::vector<Token>> lex_expression(std::string_view text);

} // namespace talvek::temporal
