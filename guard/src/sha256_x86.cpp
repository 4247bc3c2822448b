// SHA-256 block compression with the x86 SHA extensions (the usual two-rounds-per-instruction
// sequence), several times faster than the portable code on processors that have them.
#include "sha256_blocks.hpp"

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <cpuid.h>
#include <immintrin.h>

namespace talvek::guard::detail {
namespace {

// The target attribute compiles these intrinsics without enabling them for the whole build. The
// function is reached only through hardware_compress after has_sha_ni confirms support.
__attribute__((target("sha,sse4.1,ssse3"))) void
compress_sha_ni(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
    // The shuffle with byte_swap puts each loaded message chunk into the word order SHA-256
    // defines, which is big-endian.
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The instructions want the state as ABEF and CDGH.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i cdgh =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(tmp, cdgh, 8);
    cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);

    // The state entering each block is saved so it can be added back after the 64 rounds, as
    // SHA-256 requires.
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abef_in = abef;
        const __m128i cdgh_in = cdgh;
        __m128i words[4];
        // 16 groups of four rounds make 64. words is a four-entry ring indexed by group & 3,
        // holding the last 16 schedule words.
        for (int group = 0; group < 16; ++group) {
            __m128i& w = words[group & 3];
            // The first four groups load the 16 message words. Later groups derive the next four
            // schedule words from the previous sixteen with msg1, msg2 and the words seven
            // positions back.
            if (group < 4) {
                const auto* source = reinterpret_cast<const __m128i*>(data + 16 * group);
                w = _mm_shuffle_epi8(_mm_loadu_si128(source), byte_swap);
            } else {
                const __m128i& previous = words[(group + 3) & 3];
                const __m128i w7 = _mm_alignr_epi8(previous, words[(group + 2) & 3], 4);
                w = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(w, words[(group + 1) & 3]), w7), previous);
            }
            // Adds the four round constants for this group to the schedule words.
            const __m128i wk = _mm_add_epi32(
                w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256Rounds + 4 * group)));
            // Each rnds2 performs two rounds. The second call uses the upper two words of wk,
            // shuffled down into place.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
        }
        abef = _mm_add_epi32(abef, abef_in);
        cdgh = _mm_add_epi32(cdgh, cdgh_in);
    }

    // Undoes the ABEF/CDGH arrangement, writing the state back in its usual order.
    tmp = _mm_shuffle_epi32(abef, 0x1B);
    cdgh = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(tmp, cdgh, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(cdgh, tmp, 8));
}

// Checks CPUID leaf 1 ECX bits 9 (SSSE3) and 19 (SSE4.1), and leaf 7 subleaf 0 EBX bit 29 (SHA
// extensions). All three must be present.
bool has_sha_ni() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = (c >> 9) & 1;
    const bool sse41 = (c >> 19) & 1;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && ((b >> 29) & 1);
}

} // namespace

CompressBlocks hardware_compress() {
    // The function-local static runs the CPUID check only once, and its initialisation is
    // thread-safe.
    static const CompressBlocks chosen = has_sha_ni() ? compress_sha_ni : nullptr;
    return chosen;
}

} // namespace talvek::guard::detail

#else

namespace talvek::guard::detail {
// Builds without x86-64, including WebAssembly, have no hardware path, so callers always get null
// and use the portable code.
CompressBlocks hardware_compress() {
    return nullptr;
}
} // namespace talvek::guard::detail

#endif
