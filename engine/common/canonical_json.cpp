#include "canonical_json.hpp"

namespace talvek {

std::string canonical_json(const nlohmann::json& value) {
    // nlohmann::json keeps object keys in a std::map (byte order), so a compact dump is
    // already sorted; non-ASCII stays UTF-8 because ensure_ascii is off.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace talvek
