/*
 * Field-level helpers shared by the input readers. They build JSON pointer paths, tag each problem
 * with its error code, and check names, allowed members, exact numbers, value types and bounded
 * integers. Each reader returns an empty Problem on success and otherwise the first problem found,
 * carrying the pointer of the field at fault. Read values go to an out-parameter.
 */
#include "temporal/check/input_fields.hpp"

#include "formal/exact_number.hpp"

#include <array>

namespace talvek::temporal {
namespace {

constexpr std::size_t kMaxName = 64;

// Accepts ASCII only: a letter or '_' first, then letters, digits or '_', 1 to kMaxName characters
// in all. For example "_x2" passes, while "2x" and an empty text fail.
bool identifier(const std::string& name) {
    if (name.empty() || name.size() > kMaxName)
        return false;
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!letter(name[0]))
        return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

} // namespace

InputProblem invalid(std::string path, std::string message) {
    return InputProblem{ErrorCode::invalid_input, std::move(path), std::move(message)};
}

InputProblem over_limit(std::string path, std::string message) {
    return InputProblem{ErrorCode::limit_exceeded, std::move(path), std::move(message)};
}

// Each character is escaped once, so the '~1' written for a '/' is not escaped again: "x~/"
// becomes "x~0~1".
std::string pointer_segment(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string child(const std::string& path, const std::string& key) {
    return path + "/" + pointer_segment(key);
}

std::string child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

// Reserved words are compared exactly, so "And" or "TICK" is accepted as a name.
Problem check_name(const std::string& name, const std::string& path) {
    static const std::array<const char*, 10> kReserved = {"and",   "or",  "not", "implies", "true",
                                                          "false", "ite", "min", "max",     "tick"};
    if (!identifier(name))
        return invalid(path, "a name is a letter or '_' followed by letters, digits or '_' "
                             "(at most 64)");
    for (const char* word : kReserved)
        if (name == word)
            return invalid(path, "'" + name + "' is reserved and cannot name a signal");
    return std::nullopt;
}

// Returns the first unknown member in the object's iteration order; an object with no members
// passes.
Problem only_members(const nlohmann::json& object, const std::string& path,
                     std::initializer_list<const char*> allowed) {
    for (const auto& item : object.items()) {
        bool known = false;
        for (const char* name : allowed)
            known = known || item.key() == name;
        if (!known)
            return invalid(child(path, item.key()), "is not a field of this object");
    }
    return std::nullopt;
}

Problem read_exact(const nlohmann::json& value, const std::string& path, mpq_class& out) {
    auto exact = formal::exact_number(value);
    if (!exact)
        return invalid(path, exact.error().message);
    out = *exact;
    return std::nullopt;
}

// A missing type means real. Any other value than the texts "real" and "bool" is refused,
// including a value that is not a text.
Problem read_type(const nlohmann::json& entry, const std::string& path, ValueType& out) {
    out = ValueType::real;
    const auto found = entry.find("type");
    if (found == entry.end())
        return std::nullopt;
    if (*found == "bool")
        out = ValueType::boolean;
    else if (*found != "real")
        return invalid(child(path, "type"), "must be \"real\" or \"bool\"");
    return std::nullopt;
}

// Unsigned values above 10^12 are refused with the upper-bound message before the conversion to
// long long. A negative number is a signed integer and goes on to the range checks: with low 1, a
// value of 0 reports "must be at least 1". A JSON float such as 2.0 fails as not whole.
Problem read_count(const nlohmann::json& value, const std::string& path, long long low,
                   long long high, long long& out) {
    if (!value.is_number_integer())
        return invalid(path, "must be a whole number");
    if (value.is_number_unsigned() && value.get<unsigned long long>() > 1'000'000'000'000ULL)
        return over_limit(path, "must be at most " + std::to_string(high));
    out = value.get<long long>();
    if (out < low)
        return over_limit(path, "must be at least " + std::to_string(low));
    if (out > high)
        return over_limit(path, "must be at most " + std::to_string(high));
    return std::nullopt;
}

} // namespace talvek::temporal
