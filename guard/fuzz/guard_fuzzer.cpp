// libFuzzer target: manifests (raw text, or valid ones with patched fields) and demo
// configurations, followed by evaluations with any numbers. The guard must never crash, and
// every result must keep the invariants the guard panel relies on.
#include "canonical_form.hpp"
#include "envelope_guard.hpp"
#include "manifest_text.hpp"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace talvek::guard;

// A cursor over the fuzz bytes that never reads past the end: byte gives 0 once exhausted, value
// gives a zero T, text is cut to what is left.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::size_t left() const { return size - at; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    template <typename T> T value() {
        T out{};
        if (left() >= sizeof(T)) {
            // memcpy avoids an unaligned read; the value takes the host byte order.
            std::memcpy(&out, data + at, sizeof(T));
            at += sizeof(T);
        } else {
            // A short tail is consumed whole, so left() reaches 0 and the evaluation loop stops.
            at = size;
        }
        return out;
    }
    std::string_view text(std::size_t length) {
        length = length < left() ? length : left();
        std::string_view out(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return out;
    }
};

// abort is what libFuzzer records as a crash, with the input that caused it.
void require(bool condition) {
    if (!condition)
        std::abort();
}

// Codes 0 and 1 are admissions whose action type equals the code; codes 2 to 6 are refusals with
// action type 2. For code 4, admitted must be false, action type 2, and a fallback is requested
// unless the guard is unconfigured.
void check(const GuardResult& r, GuardState state) {
    require(!r.trusted && !r.actuation_authorized);
    require(r.decision_code <= 6);
    require(r.admitted == (r.decision_code <= 1));
    require(r.action_type == (r.decision_code <= 1 ? r.decision_code : 2));
    require(r.manifest_pinned == (state == GuardState::pinned));
    require(r.fallback_requested == (state != GuardState::unconfigured && r.decision_code >= 2));
    require(r.fallback_requested || r.fallback_accel_request == 0.0f);
    require(r.admitted || (r.u_safe_accel == 0.0f && r.u_safe_steer == 0.0f));
    require(std::isfinite(r.u_safe_accel) && std::isfinite(r.u_safe_steer));
    // Margin fields must stay zero on every path that did not reach the barrier.
    require(r.has_margin ||
            (r.barrier_margin_h == 0.0f && r.delta_buffer == 0.0f && r.buffered_margin == 0.0f));
    require(std::isfinite(r.execution_time_us) && r.execution_time_us >= 0);
}

// A valid manifest (the demo parameters, pinned) with up to seven 4-byte patches from the input,
// so the validity rules and the evaluation are reached instead of the digest check alone.
void pin_patched_manifest(EnvelopeGuard& guard, Input& in) {
    EnvelopeGuard demo;
    demo.configure_parameters(42, 10, 0.85f, -8, 2, 0.1f, 1.0f / 60, 8);
    ParameterSet p = demo.parameters();
    // 5 s, inside the 4.8 to 5.3 s span that the mapped evaluations use.
    p.reference_time_ns = 5'000'000'000ull;
    ManifestBytes bytes{};
    const CanonicalForm form = write_canonical_form(p);
    std::memcpy(bytes.data(), form.data(), form.size());
    // Between 0 and 7 patches.
    const std::uint8_t patches = in.byte() % 8;
    for (std::uint8_t i = 0; i < patches; ++i) {
        // The offset is 0 to 196, so a 4-byte patch ends at byte 199 at the latest and stays
        // inside the canonical form.
        const std::size_t offset = in.byte() % (kCanonicalSize - 3);
        const auto patch = in.value<std::uint32_t>();
        std::memcpy(bytes.data() + offset, &patch, sizeof patch);
    }
    // The hash is taken after patching, so patched fields still pass the digest and reach the
    // validity rules; it is stored right after the 200-byte form.
    const Digest digest = sha256(bytes.data(), kCanonicalSize);
    std::memcpy(bytes.data() + kCanonicalSize, digest.data(), digest.size());
    std::string expected = digest_to_hex(digest);
    const std::uint8_t twist = in.byte();
    // Bit 0 upper-cases one hex character of the expected digest, to exercise how the guard
    // compares it.
    if (twist & 1)
        expected[twist % 64] = char(std::toupper(expected[twist % 64]));
    // Bit 1 flips a bit after hashing, so stored and recomputed digests disagree.
    if (twist & 2)
        bytes[twist % kManifestSize] ^= 0x10; // tampered after hashing
    const bool pinned =
        guard.initialize_manifest(encode_base64(bytes.data(), bytes.size()), expected);
    require(pinned == (guard.state() == GuardState::pinned));
    if (pinned)
        require(guard.get_manifest_digest() == digest_to_hex(digest));
}

void configure(EnvelopeGuard& guard, Input& in) {
    // Raw demo parameters, a patched valid manifest, or arbitrary manifest and digest text.
    switch (in.byte() % 3) {
    case 0: {
        float a[8];
        for (float& x : a)
            x = in.value<float>();
        const bool ok = guard.configure_parameters(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        require(ok == (guard.state() == GuardState::demo_configured));
        // A successful demo configuration must report an all-zero digest of 64 characters.
        if (ok)
            require(guard.get_manifest_digest() == std::string(64, '0'));
        break;
    }
    case 1:
        pin_patched_manifest(guard, in);
        break;
    default: {
        // Either exactly the manifest text size or an even length from 0 to 510.
        const std::size_t length = in.byte() % 2 ? kManifestTextSize : in.byte() * 2u;
        const std::string_view manifest = in.text(length);
        // Either 64 characters or any length from 0 to 79.
        const std::string_view digest = in.text(in.byte() % 2 ? 64 : in.byte() % 80);
        require(!guard.initialize_manifest(manifest, digest) ||
                guard.state() == GuardState::pinned);
        break;
    }
    }
    if (guard.state() == GuardState::unconfigured)
        require(guard.get_manifest_digest().empty());
}

// Either raw numbers, or numbers mapped into the plausible range so the barrier and the solver
// are reached often.
GuardResult evaluate(EnvelopeGuard& guard, Input& in) {
    // An odd first byte feeds raw floats and a raw double, NaN and infinity included.
    if (in.byte() & 1) {
        const auto v = in.value<float>(), lead = in.value<float>(), gap = in.value<float>();
        const auto ua = in.value<float>(), us = in.value<float>();
        return guard.evaluate(v, lead, gap, ua, us, in.value<double>());
    }
    auto unit = [&in] { return in.value<std::uint16_t>() / 65535.0f; };
    // unit spans 0 to 1, so v and lead span 0 to 45, gap −10 to 210, ua −10 to 4 and us −1 to 1;
    // unit 0.5 gives gap 100.
    const float v = 45 * unit(), lead = 45 * unit(), gap = 220 * unit() - 10;
    const float ua = 14 * unit() - 10, us = 2 * unit() - 1;
    const double t = 4.8 + 0.5 * unit();
    return guard.evaluate(v, lead, gap, ua, us, t);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    EnvelopeGuard guard;
    configure(guard, in);
    // At most 16 evaluations; a 0xff byte first resets the guard, so later calls also meet the
    // unconfigured state.
    for (int calls = 0; calls < 16 && in.left() > 0; ++calls) {
        if (in.byte() == 0xff)
            guard.reset();
        check(evaluate(guard, in), guard.state());
    }
    return 0;
}
