/*
 * Writes servo frames into the telemetry JSON body by hand, chains a SHA-256 receipt through them,
 * and digests the finished body. For each frame, frame_json first renders the canonical form
 * without a receipt. arbitration_receipt hashes that form with the previous receipt, starting from
 * kGenesisReceipt, and the frame is rendered again with the new receipt appended. The response
 * digest covers the complete body under its own prefix.
 */
#include "phase2/telemetry_document.hpp"

#include "common/digest.hpp"

namespace talvek::phase2 {
namespace {

using namespace std::string_literals;

// Domain-separation prefixes: a digest made for one kind of document never fits another.
const std::string kResponsePrefix = "quorvelin-cp-contract/1\0cp-phase2-simulation-result/1\0"s;
// The s suffix makes these std::string literals, so the embedded NUL separators are kept instead
// of ending the string.
const std::string kReceiptPrefix = "talvek-phase2-arbitration-receipt/1\0"s;

// Writes the numerator and denominator from GMP's decimal strings, so values wider than 64 bits
// still appear as exact JSON integers.
void append_rational(std::string& out, const mpq_class& value) {
    out += "{\"numerator\":";
    out += value.get_num().get_str();
    out += ",\"denominator\":";
    out += value.get_den().get_str();
    out += '}';
}

void append_text(std::string& out, const char* key, const std::string& value) {
    // Every text written here is one of the model's fixed ASCII names; none needs escaping.
    out += '"';
    out += key;
    out += "\":\"";
    out += value;
    out += '"';
}

} // namespace

std::string frame_json(const ServoFrame& frame, const std::string* receipt) {
    std::string out = "{\"frame_index\":" + std::to_string(frame.index) + ",\"time_ms\":";
    append_rational(out, frame.time_ms);
    out += ",\"state_vector\":[";
    for (std::size_t i = 0; i < frame.state.size(); ++i) {
        if (i > 0)
            out += ',';
        append_rational(out, frame.state[i]);
    }
    out += "],\"barrier_value\":";
    if (frame.barrier)
        append_rational(out, *frame.barrier);
    else
        out += "null";
    out += ",\"applied_torque\":";
    append_rational(out, frame.applied_torque);
    out += ",\"candidate_torque\":";
    append_rational(out, frame.candidate_torque);
    out += ',';
    append_text(out, "simplex_mode", mode_name(frame.mode));
    // Flowpipe bounds are always null, matching "flowpipe_status":"not_computed", and sto_active
    // follows the mode.
    out += ",\"flowpipe_lower\":null,\"flowpipe_upper\":null,\"sto_active\":";
    out += frame.mode == SimplexMode::sto_tripped ? "true" : "false";
    out += ',';
    append_text(out, "reason_code", frame.reason);
    if (receipt != nullptr) {
        out += ',';
        append_text(out, "arbitration_receipt_digest", *receipt);
    }
    out += '}';
    return out;
}

std::string arbitration_receipt(const std::string& canonical_frame,
                                const std::string& previous_receipt) {
    // The NUL between the previous receipt and the frame keeps the boundary between the two inputs
    // unambiguous.
    return sha256_hex(kReceiptPrefix + previous_receipt + '\0' + canonical_frame);
}

std::string response_digest(const std::string& body) {
    return sha256_hex(kResponsePrefix + body);
}

TelemetryResponse telemetry_response(const std::vector<ServoFrame>& frames) {
    TelemetryResponse response;
    std::string& body = response.body;
    body = "{\"schema_version\":\""s + kTelemetrySchema + "\",\"scope\":\"" + kEngineScope +
           "\",\"flowpipe_status\":\"not_computed\",\"assessment\":\"not_checked\","
           "\"trusted\":false,\"frames\":[";
    std::string previous = kGenesisReceipt;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The receipt covers the frame without its own digest. Frame i's receipt becomes the
        // previous input for frame i+1.
        const std::string receipt = arbitration_receipt(frame_json(frames[i], nullptr), previous);
        if (i > 0)
            body += ',';
        body += frame_json(frames[i], &receipt);
        response.receipts.push_back(receipt);
        previous = receipt;
    }
    body += "]}";
    response.digest = response_digest(body);
    return response;
}

} // namespace talvek::phase2
