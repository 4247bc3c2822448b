/*
 * Tests telemetry_response, which turns the frames of a simulate_servo run into a JSON body, a
 * digest of that body and one chained receipt per frame. The checks cover the fixed header values
 * and the shape of every frame, that numbers go out as integer tokens even past 64 bits, that the
 * digest and receipts are SHA-256 over exact byte strings joined by NUL bytes, and that equal
 * requests give identical bytes.
 */
#include "common/digest.hpp"
#include "phase2/telemetry_document.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace talvek::phase2 {
namespace {

using nlohmann::json;
using namespace std::string_literals;

std::vector<ServoFrame> reference_run(mpq_class angle = mpq_class(4, 5)) {
    return simulate_servo(Phase2Request{"p", angle, 1, false});
}

// Outside JSON strings only digits, minus signs and structure may appear: no fraction part,
// no exponent, so every number is an integer token.
bool numbers_are_integers(const std::string& body) {
    // A character scanner: it tracks whether it is inside a JSON string and skips the character
    // after a backslash, so an escaped quote does not end the string.
    bool in_string = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '.' || c == 'e' || c == 'E' || c == '+') {
            // An 'e' outside strings is let through only as the last letter of true or false,
            // found by comparing the four or five bytes that end at it.
            if (c == 'e' &&
                (body.compare(i - 3, 4, "true") == 0 || body.compare(i - 4, 5, "false") == 0))
                continue;
            return false;
        }
    }
    return true;
}

TEST(TelemetryDocument, BodyCarriesElevenFramesAndTheFixedValues) {
    const TelemetryResponse answer = telemetry_response(reference_run());
    const json document = json::parse(answer.body);
    EXPECT_EQ(document["schema_version"], "cp-phase2-telemetry/1");
    EXPECT_EQ(document["scope"], "sampled_reference_euler_unchecked/1");
    EXPECT_EQ(document["flowpipe_status"], "not_computed");
    EXPECT_EQ(document["assessment"], "not_checked");
    EXPECT_EQ(document["trusted"], false);
    ASSERT_EQ(document["frames"].size(), 11u);
    for (int k = 0; k < 11; ++k) {
        const json& f = document["frames"][k];
        EXPECT_EQ(f["frame_index"], k);
        EXPECT_EQ(f["state_vector"].size(), 4u);
        EXPECT_TRUE(f["flowpipe_lower"].is_null());
        EXPECT_TRUE(f["flowpipe_upper"].is_null());
        EXPECT_EQ(f["sto_active"], f["simplex_mode"] == "STO_TRIPPED");
        EXPECT_EQ(f["arbitration_receipt_digest"], answer.receipts[k]);
    }
    // A rational goes out as an object of numerator and denominator; frame 0 holds the starting
    // angle 4/5 unreduced by any step.
    EXPECT_EQ(document["frames"][0]["state_vector"][0],
              json::parse(R"({"numerator":4,"denominator":5})"));
    EXPECT_TRUE(numbers_are_integers(answer.body));
    // Denominators of 10²⁴ do not fit 64 bits and must still go out as bare integers.
    EXPECT_NE(answer.body.find(",\"denominator\":500000000000000000000000}"), std::string::npos)
        << answer.body.substr(0, 400);
}

TEST(TelemetryDocument, DigestCoversTheExactBodyUnderTheContractPrefix) {
    const TelemetryResponse answer = telemetry_response(reference_run());
    // The ""s literal builds a std::string, so the NUL bytes between the two prefixes and before
    // the body stay in the hashed input; a plain C string would end at the first one.
    EXPECT_EQ(
        answer.digest,
        sha256_hex("quorvelin-cp-contract/1\0cp-phase2-simulation-result/1\0"s + answer.body));
    std::string changed = answer.body;
    // Flipping the low bit of one byte in the middle of the body must change the digest.
    changed[changed.size() / 2] ^= 1;
    EXPECT_NE(response_digest(changed), answer.digest);
}

TEST(TelemetryDocument, ReceiptsChainEachFrameToThePreviousOne) {
    const auto frames = reference_run();
    const TelemetryResponse answer = telemetry_response(frames);
    // The first receipt chains to 64 zero characters, the length of a hex SHA-256 digest.
    std::string previous(64, '0');
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // Each receipt hashes its frame's canonical JSON, built with no receipt (nullptr), so a
        // frame never covers its own digest; the previous receipt comes first, NUL-separated.
        const std::string canonical = frame_json(frames[k], nullptr);
        EXPECT_EQ(canonical.find("arbitration_receipt_digest"), std::string::npos);
        EXPECT_EQ(answer.receipts[k], sha256_hex("talvek-phase2-arbitration-receipt/1\0"s +
                                                 previous + '\0' + canonical));
        previous = answer.receipts[k];
    }
    // Altering frame 4 changes its receipt and every one after it, and none before.
    auto altered = frames;
    // A change of 1/1000 in one frame's candidate torque must reach frame 4's receipt and, through
    // the chain, every later one.
    altered[4].candidate_torque += mpq_class(1, 1000);
    const TelemetryResponse other = telemetry_response(altered);
    for (std::size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(other.receipts[k] == answer.receipts[k], k < 4) << k;
}

TEST(TelemetryDocument, SameRequestSameBytes) {
    const TelemetryResponse a = telemetry_response(reference_run(mpq_class(-1, 2)));
    const TelemetryResponse b = telemetry_response(reference_run(mpq_class(-1, 2)));
    EXPECT_EQ(a.body, b.body);
    EXPECT_EQ(a.digest, b.digest);
    // Another starting angle (4/5 instead of −1/2) must give another digest.
    EXPECT_NE(a.digest, telemetry_response(reference_run()).digest);
    const json sto = json::parse(a.body)["frames"][0];
    EXPECT_EQ(sto["simplex_mode"], "STO_TRIPPED");
    EXPECT_EQ(sto["sto_active"], true);
    EXPECT_TRUE(sto["barrier_value"].is_null());
}

} // namespace
} // namespace talvek::phase2
