#include "digest.hpp"

#include "canonical_json.hpp"

#include <openssl/sha.h>

namespace talvek {

std::string sha256_hex(std::string_view bytes) {
    unsigned char raw[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), raw);
    static const char hex[] = "0123456789abcdef";
    std::string out(2 * SHA256_DIGEST_LENGTH, '0');
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
        out[2 * i] = hex[raw[i] >> 4];
        out[2 * i + 1] = hex[raw[i] & 0xF];
    }
    return out;
}

std::string json_digest(const nlohmann::json& value) {
    return sha256_hex(canonical_json(value));
}

} // namespace talvek
