/*
 * Turns request values into exact GMP rationals, and turns rationals back into binary64 numbers,
 * fixed-point texts and grid multiples. exact_number branches on the JSON type. Integers and
 * finite doubles convert directly. Strings go through parse_text, which sends any text holding a
 * slash to parse_rational and all others to parse_decimal. Every path then meets the same
 * magnitude bound against DBL_MAX. nearest_double, decimal_text, floor_to and ceil_to share no
 * state and read only their arguments.
 */
#include "formal/exact_number.hpp"

#include "common/rational.hpp"

#include <cfloat>
#include <cmath>

namespace talvek::formal {
namespace {

// The length cap is checked before any parsing, so an oversized text never reaches the big-integer
// constructor. The refusal message in parse_text spells out this same number, so the two must
// change together.
constexpr std::size_t kMaxNumberText = 400;

// Empty text fails, which is what refuses "-", ".5" and "5.". Each of these leaves either the
// whole part or the fraction empty.
bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "-12.375" -> -12375/1000; nothing else (no exponent, no bare ".5").
Result<mpq_class> parse_decimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view body = negative ? text.substr(1) : text;
    const auto dot = body.find('.');
    const std::string_view whole = body.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? "" : body.substr(dot + 1);
    if (!all_digits(whole) || (dot != std::string_view::npos && !all_digits(fraction)))
        return Error{ErrorCode::invalid_input, "is not a number, a decimal or a rational \"p/q\""};
    // The digits of both parts are joined into one integer over 10 to the number of fraction
    // digits. "12.375" gives 12375/1000, which canonicalize reduces to 99/8.
    mpz_class scaled(std::string(whole) + std::string(fraction), 10);
    mpz_class denominator;
    mpz_ui_pow_ui(denominator.get_mpz_t(), 10, fraction.size());
    // Only the numerator carries the sign, so the denominator stays positive. "-0.0" comes out as
    // plain 0.
    mpq_class value(negative ? mpz_class(-scaled) : scaled, denominator);
    value.canonicalize();
    return value;
}

Result<mpq_class> parse_text(const std::string& text) {
    if (text.size() > kMaxNumberText)
        return Error{ErrorCode::invalid_input, "is longer than 400 characters"};
    // Any slash routes the text to parse_rational. Its failure is reported with the same message
    // as a bad decimal.
    if (text.find('/') != std::string::npos) {
        auto fraction = parse_rational(text);
        if (!fraction)
            return Error{ErrorCode::invalid_input, "is not a number, a decimal or a rational \"p/q\""};
        return fraction;
    }
    return parse_decimal(text);
}

} // namespace

Result<mpq_class> exact_number(const nlohmann::json& value) {
    Result<mpq_class> exact = Error{ErrorCode::invalid_input, "must be a number or a rational text"};
    // is_number_integer covers both signed and unsigned values, so the unsigned test picks which
    // JSON accessor reads them.
    if (value.is_number_integer())
        exact = value.is_number_unsigned()
                    ? mpq_class(mpz_class(static_cast<unsigned long>(value.get<std::uint64_t>())))
                    : mpq_class(mpz_class(static_cast<long>(value.get<std::int64_t>())));
    else if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN and the infinities are refused here, since no rational represents them.
        if (!std::isfinite(number))
            return Error{ErrorCode::invalid_input, "is outside the binary64 range"};
        exact = mpq_class(number); // exact: every finite binary64 is a rational
    } else if (value.is_string())
        exact = parse_text(value.get<std::string>());
    if (!exact)
        return exact;
    // The bound also applies to integers and texts. A long decimal text can exceed DBL_MAX and is
    // refused, so every accepted value has a finite binary64 image.
    if (abs(*exact) > mpq_class(DBL_MAX))
        return Error{ErrorCode::invalid_input, "is outside the binary64 range"};
    return exact;
}

// get_d truncates toward zero, so the nearest double is either that value or its neighbour one
// step further from zero. The closer of the two wins, and an exact tie keeps the truncated value.
double nearest_double(const mpq_class& value) {
    const double truncated = value.get_d();
    if (!std::isfinite(truncated))
        return truncated;
    const double away = std::nextafter(truncated, value >= 0 ? INFINITY : -INFINITY);
    // At the top of the binary64 range the neighbour is infinite, so the truncated value is kept.
    if (!std::isfinite(away))
        return truncated;
    const mpq_class below_gap = abs(value - mpq_class(truncated));
    const mpq_class above_gap = abs(mpq_class(away) - value);
    return above_gap < below_gap ? away : truncated;
}

// Rounds half away from zero by adding 1/2 to the scaled magnitude and flooring. For 2.345 at two
// places, 234.5 plus 1/2 floors to 235, giving "2.35". For -15, 1500.5 floors to 1500, giving
// "-15.00".
std::string decimal_text(const mpq_class& value, int places) {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
    const mpq_class scaled = abs(value) * scale + mpq_class(1, 2);
    mpz_class units;
    mpz_fdiv_q(units.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    std::string digits = units.get_str();
    // Pads with leading zeros so that at least one digit stands before the point. 5 units at two
    // places becomes "005" and then "0.05".
    if (digits.size() <= static_cast<std::size_t>(places))
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
    // The minus sign is dropped when the rounded units are zero, so -0.001 at two places prints
    // "0.00".
    return (value < 0 && units != 0 ? "-" : "") + digits;
}

// Divides by the step and floors the quotient with GMP floor division, so negative values round
// down as well. floor_to(-0.15, 0.1) floors -1.5 steps to -2, giving -0.2. The step must be
// nonzero.
mpq_class floor_to(const mpq_class& value, const mpq_class& step) {
    const mpq_class steps = value / step;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), steps.get_num_mpz_t(), steps.get_den_mpz_t());
    return mpq_class(whole) * step;
}

// Works like floor_to but with ceiling division. ceil_to(6.501, 0.01) raises 650.1 steps to 651,
// giving 6.51.
mpq_class ceil_to(const mpq_class& value, const mpq_class& step) {
    const mpq_class steps = value / step;
    mpz_class whole;
    mpz_cdiv_q(whole.get_mpz_t(), steps.get_num_mpz_t(), steps.get_den_mpz_t());
    return mpq_class(whole) * step;
}

} // namespace talvek::formal
