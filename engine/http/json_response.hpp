// JSON answers, errors included: {"detail": text} or {"detail": [{"msg", "loc"}]}.
#pragma once

#include "net/http_message.hpp"
#include "service/outcome.hpp"

#include <string>

namespace talvek::http {

void send_json(net::Response& res, int status, std::string body);
void send_failure(net::Response& res, const service::Failure& failure);
void send_error(net::Response& res, int status, const std::string& detail);

// The detail used when a status arises without one of our own (no route, bad framing).
std::string default_detail(int status);

} // namespace talvek::http
