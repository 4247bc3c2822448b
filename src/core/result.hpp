// Explicit error values for the host: a failing step returns {code, message}, nothing throws
// across a module boundary.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace talvek {

struct Error {
    std::string code;
    std::string message;
};

template <typename T> class Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    const Error& error() const { return std::get<Error>(state_); }

  private:
    std::variant<T, Error> state_;
};

struct Unit {};
using Status = Result<Unit>;

inline Status ok_status() {
    return Status(Unit{});
}
inline Error make_error(std::string code, std::string message) {
    return Error{std::move(code), std::move(message)};
}

} // namespace talvek
