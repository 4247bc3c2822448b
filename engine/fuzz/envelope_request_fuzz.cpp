// Arbitrary bytes through the envelope synthesis request parser: JSON reading, then the field
// checks. A request is either accepted with values inside the documented ranges or refused with
// located reasons; nothing may crash or hang.
#include "common/json_input.hpp"
#include "formal/envelope_request.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto body = talvek::parse_untrusted_json(text);
    if (!body)
        return 0;
    const auto parsed = talvek::formal::parse_envelope_request(*body);
    if (parsed.request.has_value() == !parsed.issues.empty())
        std::abort();
    if (parsed.issues.size() > 64)
        std::abort(); // one issue per field at most, plus the shape
    for (const auto& issue : parsed.issues)
        if (issue.msg.empty() || !issue.loc.is_array() || issue.loc.empty() ||
            issue.loc[0] != "body")
            std::abort();
    if (parsed.request) {
        const auto& k = parsed.request->kinematics;
        if (k.v0_kph < 0 || k.can_latency_ms < 0 || k.sensor_latency_ms < 0 ||
            k.brake_delay_ms < 0 || k.friction_mu <= 0 || k.brake_accel_limit == 0)
            std::abort();
    }
    return 0;
}
