// The content security policy of every HTML document the host serves.
#pragma once

#include <string>
#include <vector>

namespace talvek {

// Directive by directive in a fixed order; the page's inline-script hashes join script-src.
// 'wasm-unsafe-eval' is there so the guard module compiles inside the web view.
std::string content_security_policy(const std::vector<std::string>& script_hashes);

} // namespace talvek
