/*
 * Scans the text left to right, skipping spaces, tabs and line breaks, and emits number, word and
 * symbol tokens, each with its byte offset. Numbers become exact rationals built from their
 * decimal digits. Symbols try two-character operators before single characters. The list always
 * ends with an end token at the text's length, so the parser can look at the next token without
 * running past the list. The first character that starts no token ends the scan with an error
 * naming it.
 */
#include "temporal/check/expression_lexer.hpp"

#include <algorithm>
#include <cctype>

namespace talvek::temporal {
namespace {

// The limit counts digits and the decimal point together, and matches the 400 in the error
// message.
constexpr std::size_t kMaxNumberDigits = 400;

// Casting to unsigned char keeps std::isdigit defined for bytes above 0x7f.
bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool starts_word(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool continues_word(char c) {
    return starts_word(c) || is_digit(c);
}

// Digits with an optional fraction; the decimal is read exactly, never through binary64.
Result<Token> read_number(std::string_view text, std::size_t& at) {
    // at is advanced by reference and ends just past the number.
    const std::size_t begin = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    std::size_t fraction_digits = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && is_digit(text[at])) {
            ++at;
            ++fraction_digits;
        }
        // "1." is rejected. ".5" never gets here, because '.' starts no token.
        if (fraction_digits == 0)
            return Error{ErrorCode::invalid_input,
                         "a decimal point needs digits after it at offset " + std::to_string(at)};
    }
    if (at - begin > kMaxNumberDigits)
        return Error{ErrorCode::invalid_input, "a number is longer than 400 characters"};
    // For "12.50", digits becomes "1250", the scale is 10^2 = 100, and the value canonicalizes to
    // 25/2, while the token text keeps "12.50".
    std::string digits(text.substr(begin, at - begin));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, fraction_digits);
    Token token{TokenKind::number, std::string(text.substr(begin, at - begin)),
                mpq_class(mpz_class(digits, 10), scale), begin};
    // A GMP rational built from a numerator and a denominator is not reduced until canonicalize is
    // called.
    token.number.canonicalize();
    return token;
}

// Two-character operators first so "<=" is not read as "<" then "=".
std::string read_symbol(std::string_view text, std::size_t at) {
    // Near the end of the text, substr returns a single character, which matches no pair.
    static const char* const kPairs[] = {"<=", ">=", "==", "!="};
    for (const char* pair : kPairs)
        if (text.substr(at, 2) == pair)
            return pair;
    // A lone '=' or '!' is not a symbol, so it ends lexing with an error.
    static const std::string_view kSingles = "+-*/^(),<>";
    if (kSingles.find(text[at]) != std::string_view::npos)
        return std::string(1, text[at]);
    return {};
}

// Messages must stay valid UTF-8 text, so a byte of a multi-byte character is named by value.
std::string describe(char c) {
    // Printable ASCII is quoted as is. Any other byte is named in hex, such as "byte 0xc3".
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f)
        return std::string("character '") + c + "'";
    static const char* const kHex = "0123456789abcdef";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

} // namespace

Result<std::vector<Token>> lex_expression(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
        } else if (is_digit(c)) {
            auto number = read_number(text, at);
            if (!number)
                return number.error();
            tokens.push_back(std::move(*number));
        } else if (starts_word(c)) {
            // A word starts with a letter or underscore and may continue with digits, as in
            // "x1_b".
            const std::size_t begin = at;
            while (at < text.size() && continues_word(text[at]))
                ++at;
            tokens.push_back(Token{TokenKind::word, std::string(text.substr(begin, at - begin)),
                                   mpq_class(0), begin});
        } else {
            std::string symbol = read_symbol(text, at);
            if (symbol.empty())
                return Error{ErrorCode::invalid_input,
                             "unexpected " + describe(c) + " at offset " + std::to_string(at)};
            tokens.push_back(Token{TokenKind::symbol, symbol, mpq_class(0), at});
            at += symbol.size();
        }
    }
    // The end token's offset is the text length, which lets "ends too early" errors point past the
    // last character.
    tokens.push_back(Token{TokenKind::end, "", mpq_class(0), text.size()});
    return tokens;
}

} // namespace talvek::temporal
