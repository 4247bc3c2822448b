// The answer to a phase-2 simulation: JSON text written by hand so that rationals of any size go
// out as bare JSON integers, a receipt chained through the frames, and the body's digest.
#pragma once

#include "phase2/servo_model.hpp"

#include <string>
#include <vector>

namespace talvek::phase2 {

inline constexpr const char* kEngineScope = "sampled_reference_euler_unchecked/1";
inline constexpr const char* kDigestHeader = "X-CP-Digest";
inline const std::string kGenesisReceipt(64, '0');

// The frame as a JSON object with fixed key order; without the receipt it is the canonical form
// the receipt covers.
std::string frame_json(const ServoFrame& frame, const std::string* receipt);

// SHA-256 (lowercase hex) of the frame's canonical form bound to the previous receipt, so no
// frame can be dropped, reordered or altered without breaking every receipt after it.
std::string arbitration_receipt(const std::string& canonical_frame,
                                const std::string& previous_receipt);

// Digest of a response body as the studio checks it.
std::string response_digest(const std::string& body);

struct TelemetryResponse {
    std::string body;
    std::string digest;
    std::vector<std::string> receipts;
};

TelemetryResponse telemetry_response(const std::vector<ServoFrame>& frames);

} // namespace talvek::phase2
