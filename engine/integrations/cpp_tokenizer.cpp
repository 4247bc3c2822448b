/*
 * Splits C++ source into identifier, number, string, character, punctuation and comment tokens,
 * each with its start and end line. One Lexer walks the text once. Its run loop dispatches on the
 * current byte to helpers that advance the shared cursor i_ and line counter line_ and append to
 * tokens_. Preprocessor directives are consumed without tokens. Comments record whether they are
 * documentation and whether code preceded them on their line. A malformed literal, an unterminated
 * comment or a control byte stops the walk with an invalid_input error.
 */
#include "integrations/cpp_tokenizer.hpp"

#include <cstddef>

namespace talvek::integrations {
namespace {

bool ident_start(unsigned char c) {
    // Bytes from 0x80 up count as identifier characters, so UTF-8 text passes through as part of
    // identifiers rather than being rejected.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool ident_char(unsigned char c) {
    return ident_start(c) || (c >= '0' && c <= '9');
}

bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool blank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Only these spellings, placed directly before a quote, make an identifier the prefix of a
// literal; one ending in R before a double quote opens a raw string.
bool string_prefix(std::string_view p) {
    return p == "L" || p == "u" || p == "U" || p == "u8" || p == "R" || p == "LR" || p == "uR" ||
           p == "UR" || p == "u8R";
}

std::string trim(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (blank(static_cast<unsigned char>(text[b])) || text[b] == '\n'))
        ++b;
    while (e > b && (blank(static_cast<unsigned char>(text[e - 1])) || text[e - 1] == '\n'))
        --e;
    return std::string(text.substr(b, e - b));
}

// Block comment text without the leading "*" of each continued line.
std::string block_text(std::string_view body) {
    std::string out;
    std::size_t start = 0;
    // E.g. the body "\n * Foo\n * bar\n " yields lines "", "Foo", "bar" and "", which are joined
    // as "Foo bar".
    while (start <= body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string line = trim(body.substr(start, end - start));
        if (!line.empty() && line[0] == '*')
            line = trim(std::string_view(line).substr(1));
        if (!line.empty()) {
            if (!out.empty())
                out += ' ';
            out += line;
        }
        start = end + 1;
    }
    return out;
}

class Lexer {
  public:
    explicit Lexer(std::string_view src) : s_(src) {}

    Result<std::vector<Token>> run() {
        while (i_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[i_]);
            // A newline resets code_on_line_, so a following # can start a directive and a
            // following comment is not marked trailing.
            if (c == '\n') {
                ++line_;
                ++i_;
                code_on_line_ = false;
            } else if (blank(c)) {
                ++i_;
            } else if (c < 0x20 || c == 0x7f) {
                return fail("binary byte in the source at line " + std::to_string(line_));
            } else if (c == '\\' && next_is_newline(i_ + 1)) {
                skip_continuation();
            } else if (c == '#' && !code_on_line_) {
                if (auto status = preprocessor(); !status)
                    return status.error();
            } else if (c == '/' && at(i_ + 1) == '/') {
                line_comment();
            } else if (c == '/' && at(i_ + 1) == '*') {
                if (auto status = block_comment(); !status)
                    return status.error();
            } else if (auto status = code_token(c); !status) {
                return status.error();
            }
        }
        return std::move(tokens_);
    }

  private:
    char at(std::size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

    bool next_is_newline(std::size_t k) const {
        return at(k) == '\n' || (at(k) == '\r' && at(k + 1) == '\n');
    }

    void skip_continuation() {
        // Steps over the backslash and its LF or CRLF, counting one line without resetting
        // code_on_line_, since the logical line continues.
        i_ += at(i_ + 1) == '\r' ? 3 : 2;
        ++line_;
    }

    Error fail(std::string message) const { return make_error(ErrorCode::invalid_input, message); }

    void emit(TokenKind kind, std::string text, int line) {
        Token t;
        t.kind = kind;
        t.text = std::move(text);
        t.line = line;
        t.end_line = line_;
        tokens_.push_back(std::move(t));
        // Only code tokens set this flag; comment tokens leave it as it was, so a comment after
        // another comment on a fresh line is still not trailing.
        code_on_line_ = true;
    }

    void emit_comment(std::string text, int line, bool doc) {
        Token t;
        t.kind = TokenKind::comment;
        t.text = std::move(text);
        t.line = line;
        t.end_line = line_;
        t.doc = doc;
        t.trailing = code_on_line_;
        tokens_.push_back(std::move(t));
    }

    // Up to the end of the line; a backslash before the newline continues the comment.
    void line_comment() {
        const int start_line = line_;
        const std::size_t start = i_ + 2;
        std::size_t k = start;
        std::string text;
        while (k < s_.size() && s_[k] != '\n') {
            if (s_[k] == '\\' && next_is_newline(k + 1)) {
                k += at(k + 1) == '\r' ? 3 : 2;
                ++line_;
                continue;
            }
            text += s_[k++];
        }
        i_ = k;
        // For "/// [m] Margin", text is "/ [m] Margin": one extra slash or a ! marks
        // documentation, while four or more slashes do not; "///<" also drops the < used for
        // trailing member docs.
        const bool doc =
            (text.size() >= 1 && text[0] == '!') ||
            (text.size() >= 1 && text[0] == '/' && (text.size() < 2 || text[1] != '/'));
        std::string_view body(text);
        if (doc)
            body.remove_prefix(1);
        if (!body.empty() && body[0] == '<')
            body.remove_prefix(1);
        emit_comment(trim(body), start_line, doc);
    }

    Status block_comment() {
        const int start_line = line_;
        const std::size_t end = s_.find("*/", i_ + 2);
        if (end == std::string_view::npos)
            return fail("unterminated block comment starting at line " + std::to_string(line_));
        std::string_view body = s_.substr(i_ + 2, end - i_ - 2);
        for (char ch : body)
            line_ += ch == '\n';
        i_ = end + 2;
        const bool doc = !body.empty() && (body[0] == '!' || (body[0] == '*' && body.size() > 1));
        if (doc)
            body.remove_prefix(1);
        if (!body.empty() && body[0] == '<')
            body.remove_prefix(1);
        emit_comment(block_text(body), start_line, doc);
        return ok_status();
    }

    // A directive ends at an unescaped newline; comments inside it still count lines.
    Status preprocessor() {
        // The loop stops at the newline without consuming it, so run's newline branch counts the
        // line and resets code_on_line_.
        while (i_ < s_.size() && s_[i_] != '\n') {
            if (s_[i_] == '\\' && next_is_newline(i_ + 1)) {
                skip_continuation();
            } else if (s_[i_] == '/' && at(i_ + 1) == '*') {
                const bool had_code = code_on_line_;
                // Reusing block_comment keeps line_ in step with newlines inside the comment and
                // reports an unterminated one as an error.
                if (auto status = block_comment(); !status)
                    return status;
                tokens_.pop_back(); // a comment inside a directive documents nothing
                code_on_line_ = had_code;
            } else if (s_[i_] == '/' && at(i_ + 1) == '/') {
                while (i_ < s_.size() && s_[i_] != '\n')
                    ++i_;
            } else {
                ++i_;
            }
        }
        return ok_status();
    }

    Status code_token(unsigned char c) {
        const int start_line = line_;
        if (ident_start(c)) {
            std::size_t k = i_;
            while (k < s_.size() && ident_char(static_cast<unsigned char>(s_[k])))
                ++k;
            const std::string_view word = s_.substr(i_, k - i_);
            // A prefix counts only when a quote follows with no space between; e.g. u8"x" becomes
            // a string token "x" and LR"(...)" a raw string, while L followed by a space stays an
            // identifier.
            if ((at(k) == '"' || at(k) == '\'') && string_prefix(word)) {
                i_ = k;
                if (word.back() == 'R' && at(k) == '"')
                    return raw_string();
                return quoted(at(k));
            }
            emit(TokenKind::identifier, std::string(word), start_line);
            i_ = k;
            return ok_status();
        }
        if (digit(c) || (c == '.' && digit(static_cast<unsigned char>(at(i_ + 1))))) {
            number();
            return ok_status();
        }
        if (c == '"' || c == '\'')
            return quoted(static_cast<char>(c));
        // Only :: and -> are joined; every other operator character, such as each half of <= or
        // ==, becomes its own punct token.
        if ((c == ':' && at(i_ + 1) == ':') || (c == '-' && at(i_ + 1) == '>')) {
            emit(TokenKind::punct, std::string(s_.substr(i_, 2)), start_line);
            i_ += 2;
            return ok_status();
        }
        emit(TokenKind::punct, std::string(1, static_cast<char>(c)), start_line);
        ++i_;
        return ok_status();
    }

    // A preprocessing number: digits, letters, dots, digit separators and exponent signs.
    void number() {
        std::size_t k = i_;
        while (k < s_.size()) {
            const auto ch = static_cast<unsigned char>(s_[k]);
            // prev is the byte just taken, so a sign joins only right after an exponent letter:
            // "2.5e-3f" is read whole, while "1-2" stops before the minus.
            const char prev = k > i_ ? s_[k - 1] : '\0';
            if (ident_char(ch) || ch == '.') {
                ++k;
            } else if ((ch == '+' || ch == '-') &&
                       (prev == 'e' || prev == 'E' || prev == 'p' || prev == 'P')) {
                ++k;
            } else if (ch == '\'' && ident_char(static_cast<unsigned char>(at(k + 1)))) {
                ++k;
            } else {
                break;
            }
        }
        emit(TokenKind::number, std::string(s_.substr(i_, k - i_)), line_);
        i_ = k;
    }

    Status quoted(char quote) {
        const int start_line = line_;
        std::size_t k = i_ + 1;
        std::string text;
        while (true) {
            // A bare newline ends the literal as an error; only a backslash before it carries the
            // literal onto the next line.
            if (k >= s_.size() || s_[k] == '\n')
                return fail(
                    std::string(quote == '"' ? "unterminated string" : "unterminated character") +
                    " literal at line " + std::to_string(start_line));
            if (s_[k] == '\\' && next_is_newline(k + 1)) {
                k += at(k + 1) == '\r' ? 3 : 2;
                ++line_;
                continue;
            }
            // An escape pair is copied raw and undecoded, so \" cannot close the string and the
            // text keeps the backslash.
            if (s_[k] == '\\' && k + 1 < s_.size() && s_[k + 1] != '\n') {
                text += s_[k];
                text += s_[k + 1];
                k += 2;
                continue;
            }
            if (s_[k] == quote)
                break;
            text += s_[k++];
        }
        i_ = k + 1;
        emit(quote == '"' ? TokenKind::string : TokenKind::character, std::move(text), start_line);
        return ok_status();
    }

    // R"delim( ... )delim": no escapes, newlines allowed, delimiter at most 16 characters.
    Status raw_string() {
        const int start_line = line_;
        const std::size_t open = s_.find('(', i_ + 1);
        const std::string bad =
            "malformed raw string literal at line " + std::to_string(start_line);
        // i_ sits on the opening quote, so open - i_ - 1 is the delimiter length, which must be at
        // most 16.
        if (open == std::string_view::npos || open - i_ - 1 > 16)
            return fail(bad);
        const std::string_view delim = s_.substr(i_ + 1, open - i_ - 1);
        for (char ch : delim)
            if (ch == ' ' || ch == ')' || ch == '\\' || ch == '\n' || ch == '\t' || ch == '"')
                return fail(bad);
        // For R"doc( ... )doc" the closing sequence searched for is )doc followed by a quote; the
        // body between is kept with no escape handling.
        const std::string closing = ")" + std::string(delim) + "\"";
        const std::size_t end = s_.find(closing, open + 1);
        if (end == std::string_view::npos)
            return fail("unterminated raw string literal at line " + std::to_string(start_line));
        const std::string_view body = s_.substr(open + 1, end - open - 1);
        for (char ch : body)
            line_ += ch == '\n';
        i_ = end + closing.size();
        emit(TokenKind::string, std::string(body), start_line);
        return ok_status();
    }

    // A borrowed view: tokenize_cpp builds and runs the Lexer within one call, so the text
    // outlives it.
    std::string_view s_;
    std::size_t i_ = 0;
    int line_ = 1;
    // True once a code token has been emitted on the current physical line; it drives directive
    // detection and trailing-comment marking.
    bool code_on_line_ = false;
    std::vector<Token> tokens_;
};

} // namespace

Result<std::vector<Token>> tokenize_cpp(std::string_view source) {
    return Lexer(source).run();
}

} // namespace talvek::integrations
