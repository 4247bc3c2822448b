// What a service hands back to the HTTP layer: a value, or a failure with its HTTP status and
// the `detail` the client shows (a text, or a list of {msg, loc}).
#pragma once

#include "core/result.hpp"
#include "graph/graph_validation.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace talvek::service {

struct Failure {
    int status = 500;
    nlohmann::json detail;
};

inline Failure failure(int status, std::string text) {
    return Failure{status, std::move(text)};
}

inline Failure invalid(const std::vector<graph::Issue>& issues) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& issue : issues)
        list.push_back({{"msg", issue.msg}, {"loc", issue.loc}});
    return Failure{422, std::move(list)};
}

// A store fault is the engine's own problem: report it without internals, except for the
// causes the user can mend, which are named.
inline Failure internal(const Error& error) {
    if (error.code == ErrorCode::store_full)
        return Failure{507, "disk full"};
    if (error.code == ErrorCode::store_read_only)
        return Failure{500, "the project store's database file is read-only"};
    if (error.code == ErrorCode::store_damaged)
        return Failure{500, "the project store's database file is damaged"};
    return Failure{500, "the project store could not complete the request"};
}

// A refusal the client can act on keeps its message; anything else is internal.
inline Failure refusal(const Error& error) {
    switch (error.code) {
    case ErrorCode::not_found:
        return failure(404, error.message);
    case ErrorCode::conflict:
        return failure(409, error.message);
    default:
        return internal(error);
    }
}

template <typename T> class Outcome {
  public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Failure failure) : state_(std::move(failure)) {}
    bool ok() const { return std::holds_alternative<T>(state_); }
    T& value() { return std::get<T>(state_); }
    const Failure& failure() const { return std::get<Failure>(state_); }

  private:
    std::variant<T, Failure> state_;
};

} // namespace talvek::service
