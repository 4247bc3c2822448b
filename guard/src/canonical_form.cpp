// Field layout of the manifest. Writing and reading walk the fields in the same order through
// one visitor so the two directions cannot disagree on an offset.
#include "canonical_form.hpp"

#include <cstring>

namespace talvek::guard {
namespace {

// Writes big-endian into the caller's buffer and advances at; the fields visit_fields writes must
// fit that buffer.
struct Writer {
    std::uint8_t* out;
    std::size_t at = 0;

    void bytes(const Identifier& id) {
        std::memcpy(out + at, id.data(), id.size());
        at += id.size();
    }
    void u32(std::uint32_t value) {
        // Most significant byte first: 0x01020304 is written as 01 02 03 04.
        for (int i = 3; i >= 0; --i)
            out[at++] = std::uint8_t(value >> (8 * i));
    }
    void u64(std::uint64_t value) {
        for (int i = 7; i >= 0; --i)
            out[at++] = std::uint8_t(value >> (8 * i));
    }
    void f32(float value) {
        // The float's bit pattern is written as a u32, so NaN payloads and the sign of zero
        // survive.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
};

// The mirror of Writer: every call consumes exactly the bytes the matching Writer call produced.
struct Reader {
    const std::uint8_t* in;
    std::size_t at = 0;

    void bytes(Identifier& id) {
        std::memcpy(id.data(), in + at, id.size());
        at += id.size();
    }
    void u32(std::uint32_t& value) {
        value = 0;
        // Shifts each byte in from the top, so 01 02 03 04 reads back as 0x01020304.
        for (int i = 0; i < 4; ++i)
            value = value << 8 | in[at++];
    }
    void u64(std::uint64_t& value) {
        value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | in[at++];
    }
    void f32(float& value) {
        std::uint32_t bits = 0;
        u32(bits);
        std::memcpy(&value, &bits, sizeof value);
    }
};

// Visits the fields in manifest order; `P` is ParameterSet or const ParameterSet.
template <typename Codec, typename P> void visit_fields(Codec& codec, P& p) {
    // The order here fixes every offset: moving or inserting a field shifts all later offsets and
    // changes every digest. Reserved fields are still written and read, so their bytes are covered
    // by the digest.
    codec.bytes(p.id_1);
    codec.bytes(p.id_2);
    codec.bytes(p.id_3);
    codec.u32(p.format_version);
    codec.u64(p.earliest_reference_ns);
    codec.u64(p.reaction_delay_ns);
    codec.u64(p.control_period_ns);
    codec.u64(p.control_period_min_ns);
    codec.u64(p.control_period_max_ns);
    codec.f32(p.friction_mu);
    codec.f32(p.v_max_mps);
    codec.f32(p.jerk_max_mps3);
    codec.f32(p.a_min_mps2);
    codec.f32(p.steer_min);
    codec.f32(p.a_max_mps2);
    codec.f32(p.steer_max);
    codec.f32(p.reserved_120);
    codec.f32(p.reserved_124);
    codec.u32(p.reserved_128);
    codec.u32(p.reserved_132);
    codec.f32(p.speed_error_mps);
    codec.f32(p.reserved_140);
    codec.f32(p.distance_error_m);
    codec.f32(p.accel_error_mps2);
    codec.f32(p.reserved_152);
    codec.f32(p.weight_accel);
    codec.f32(p.weight_steer);
    // Starts at offset 128, just past the prefix the digester caches.
    codec.u64(p.reference_time_ns);
    // Each element is encoded in turn like a scalar f32.
    for (auto& value : p.reserved_172)
        codec.f32(value);
    codec.f32(p.barrier_gain);
    codec.f32(p.reserved_192);
    codec.f32(p.reserved_196);
}

} // namespace

CanonicalForm write_canonical_form(const ParameterSet& parameters) {
    // Zero-initialized, so a byte no field writes still hashes as zero.
    CanonicalForm form{};
    Writer writer{form.data()};
    visit_fields(writer, parameters);
    return form;
}

Digest parameter_digest(const ParameterSet& parameters) {
    const CanonicalForm form = write_canonical_form(parameters);
    return sha256(form.data(), form.size());
}

Digest ParameterDigester::digest(const ParameterSet& parameters) {
    const CanonicalForm form = write_canonical_form(parameters);
    // The cached state is rebuilt on the first call and whenever any of the 128 prefix bytes
    // changed.
    if (!primed_ || std::memcmp(prefix_.data(), form.data(), kPrefixSize) != 0) {
        std::memcpy(prefix_.data(), form.data(), kPrefixSize);
        midstate_ = sha256_start();
        // 128 bytes are exactly two 64-byte SHA-256 blocks, so the prefix is absorbed whole.
        sha256_absorb(midstate_, form.data(), kPrefixSize / 64);
        primed_ = true;
    }
    // Only the remaining 72 bytes (200 − 128) are hashed on each call.
    return sha256_finish(midstate_, form.data() + kPrefixSize, kCanonicalSize - kPrefixSize);
}

ParameterSet read_parameter_set(const ManifestBytes& manifest) {
    ParameterSet parameters;
    Reader reader{manifest.data()};
    visit_fields(reader, parameters);
    return parameters;
}

Digest read_stored_digest(const ManifestBytes& manifest) {
    Digest digest{};
    // The stored digest is the 32 bytes at offset 200, right after the canonical form.
    std::memcpy(digest.data(), manifest.data() + kCanonicalSize, digest.size());
    return digest;
}

} // namespace talvek::guard
