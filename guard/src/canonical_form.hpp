// The 200-byte canonical form of a parameter set (big-endian, floats as single-precision bit
// patterns) that the parameter digest covers, and its reading back from a manifest.
#pragma once

#include "manifest_text.hpp"
#include "parameter_set.hpp"
#include "sha256.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace talvek::guard {

constexpr std::size_t kCanonicalSize = 200;
using CanonicalForm = std::array<std::uint8_t, kCanonicalSize>;

CanonicalForm write_canonical_form(const ParameterSet& parameters);

// SHA-256 of the canonical form. Allocates nothing.
Digest parameter_digest(const ParameterSet& parameters);

// The same digest, cheaper when called again and again: the first 128 bytes of the canonical
// form (everything before the reference time) rarely change, so their hash state is kept and
// reused only while those bytes are byte-for-byte the ones it was computed from.
class ParameterDigester {
  public:
    Digest digest(const ParameterSet& parameters);

  private:
    static constexpr std::size_t kPrefixSize = 128;
    std::array<std::uint8_t, kPrefixSize> prefix_{};
    Sha256Midstate midstate_{};
    bool primed_ = false;
};

// Reads the fields at offsets 0..199; the digest field at 200..231 is read separately.
ParameterSet read_parameter_set(const ManifestBytes& manifest);
Digest read_stored_digest(const ManifestBytes& manifest);

} // namespace talvek::guard
