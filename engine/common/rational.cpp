/*
 * Parses an integer or a "p/q" fraction into an exact GMP rational and writes a rational back as
 * reduced text; each text is checked digit by digit before GMP sees it.
 */
#include "common/rational.hpp"

namespace talvek {
namespace {

bool all_digits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool is_integer_text(std::string_view s) {
    // Only the numerator may carry a leading minus; "-" alone leaves nothing and fails in
    // all_digits.
    if (!s.empty() && s.front() == '-')
        s.remove_prefix(1);
    return all_digits(s);
}

Result<mpq_class> invalid(std::string_view text) {
    return Result<mpq_class>::fail(ErrorCode::invalid_input,
                                   "not an integer or a fraction p/q: \"" + std::string(text) +
                                       "\"");
}

} // namespace

Result<mpq_class> parse_rational(std::string_view text) {
    const auto slash = text.find('/');
    // With no slash, substr(0, npos) is the whole text.
    const std::string_view num = text.substr(0, slash);
    if (!is_integer_text(num))
        return invalid(text);
    mpz_class p(std::string(num), 10);
    if (slash == std::string_view::npos)
        return mpq_class(p);
    const std::string_view den = text.substr(slash + 1);
    // The denominator takes digits only, so "3/-2" and "3/+2" are refused here.
    if (!all_digits(den))
        return invalid(text);
    mpz_class q(std::string(den), 10);
    if (q == 0)
        return invalid(text);
    mpq_class value(p, q);
    // Reduces and moves the sign to the numerator: "6/4" becomes 3/2.
    value.canonicalize();
    return value;
}

std::string rational_text(const mpq_class& value) {
    mpq_class reduced(value);
    reduced.canonicalize();
    return reduced.get_str(10);
}

} // namespace talvek
