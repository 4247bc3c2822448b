/*
 * Computes SHA-256 with OpenSSL's one-shot call as hex; json_digest hashes canonical text, so
 * values differing only in key order digest alike.
 */
#include "common/digest.hpp"

#include "common/canonical_json.hpp"
#include "core/hex.hpp"

#include <openssl/sha.h>

namespace talvek {

std::string sha256_hex(std::string_view bytes) {
    unsigned char raw[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), raw);
    return to_hex(raw, SHA256_DIGEST_LENGTH);
}

void load_digests() {
    // The digest is discarded; only the setup the call triggers matters.
    sha256_hex({});
}

std::string json_digest(const nlohmann::json& value) {
    return sha256_hex(canonical_json(value));
}

} // namespace talvek
