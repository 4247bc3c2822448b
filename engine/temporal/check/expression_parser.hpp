// Reads expression texts: lexer, precedence parser, name resolution and type check in one pass.
#pragma once

#include "core/result.hpp"
#include "temporal/check/expression.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace talvek::temporal {

// What a name means where the expression stands: a signal of the model or a folded constant.
struct NameMeaning {
    bool constant = false;
    mpq_class value; // constants
    Slot slot = Slot::state;
    int index = 0;
    ValueType type = ValueType::real;
};

using NameLookup = std::function<std::optional<NameMeaning>(const std::string& name)>;

// Highest exponent `^` accepts: enough for polynomial models, small enough to stay decidable.
inline constexpr unsigned kMaxExponent = 8;

// Fails with invalid_input (syntax, unknown name, type, division by a non-constant or by zero)
// and a message that names the offending token. Without `expected` either type is accepted.
Result<Expr> parse_expression(std::string_view text, const NameLookup& lookup,
                              std::optional<ValueType> expected);

} // namespace talvek::temporal
