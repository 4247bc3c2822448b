/*
 * Builds the policy string. Each script hash is appended verbatim after a space; with no hashes,
 * script-src allows only 'self' and 'wasm-unsafe-eval'.
 */
#include "documents/content_policy.hpp"

namespace talvek {

std::string content_security_policy(const std::vector<std::string>& script_hashes) {
    std::string script_src = "script-src 'self' 'wasm-unsafe-eval'";
    for (const std::string& hash : script_hashes)
        script_src += " " + hash;
    return "default-src 'self'; " + script_src +
           "; style-src 'self' 'unsafe-inline'"
           "; img-src 'self' asset: http://asset.localhost data: blob:"
           "; font-src 'self' data:"
           "; connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:*"
           "; object-src 'none'"
           "; frame-src 'none'"
           "; base-uri 'self'";
}

} // namespace talvek
