/*
 * Builds every JSON answer. send_error wraps a status and text into a Failure, send_failure turns
 * a Failure into {"detail": text}, and send_json sets the status and moves the body in.
 * default_detail supplies text for statuses raised outside the routes.
 */
#include "http/json_response.hpp"

namespace talvek::http {

void send_json(net::Response& res, int status, std::string body) {
    res.status = status;
    // Moved, not copied: a snapshot answer can be tens of megabytes.
    res.set_body(std::move(body), "application/json");
}

// The detail is serialized with invalid UTF-8 replaced, so an error message that echoes user bytes
// cannot make the serialization throw.
void send_failure(net::Response& res, const service::Failure& failure) {
    send_json(res, failure.status,
              nlohmann::json{{"detail", failure.detail}}.dump(
                  -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void send_error(net::Response& res, int status, const std::string& detail) {
    send_failure(res, service::Failure{status, detail});
}

std::string default_detail(int status) {
    switch (status) {
    case 400:
        return "malformed HTTP request";
    case 401:
        return "missing or wrong X-Talvek-Token";
    case 403:
        return "request refused";
    case 404:
        return "no such endpoint";
    case 405:
        return "method not allowed on this endpoint";
    case 413:
        return "request body exceeds the size limit";
    case 414:
        return "request line too long";
    case 431:
        return "request head too large";
    case 503:
        return "the engine is shutting down";
    default:
        // Any unlisted status falls back by class. For example, 502 gives "internal engine error"
        // and 418 gives "request failed".
        return status >= 500 ? "internal engine error" : "request failed";
    }
}

} // namespace talvek::http
