// Who may talk to the engine: the launch token, the Host header and the browser origins.
#pragma once

#include <string>
#include <string_view>

namespace talvek::http {

// Compares in time that depends only on the expected token's length, so a caller cannot learn
// a prefix of the token from response times.
bool token_matches(std::string_view presented, std::string_view expected);

// Only names of the loopback address with our port: a DNS-rebinding page carries its own host.
bool host_allowed(std::string_view host_header, int port);

// The embedded app origin and loopback origins (browser window mode) may read our answers.
bool origin_allowed(std::string_view origin);

} // namespace talvek::http
