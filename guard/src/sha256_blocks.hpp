// Block compression behind SHA-256: a portable version and, on x86-64 processors with the SHA
// extensions, a hardware one chosen at run time. The WebAssembly build has only the portable one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvek::guard::detail {

using CompressBlocks = void (*)(std::uint32_t state[8], const std::uint8_t* data,
                                std::size_t blocks);

void compress_portable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);

// The hardware version when this processor has it, else null.
CompressBlocks hardware_compress();

// Which version sha256() uses; hardware by default when available. For tests of both paths.
void use_hardware_sha256(bool enabled);
bool using_hardware_sha256();

extern const std::uint32_t kSha256Rounds[64];

} // namespace talvek::guard::detail
