// The line-end conversion of raw bytes 32 at a time without a branch, for processors with the
// AVX-512 byte compress: each input byte gets a CR slot before it, and one compress keeps the
// bytes and only the CRs that belong before a lone LF.
#include "dotwell/dotwell.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace dotwell {

namespace {

// Source indices for the 64 slots: an even slot takes the CR of the second table (index 64), the
// odd slot 2i + 1 takes input byte i.
__attribute__((target("avx512f,avx512bw"))) __m512i slot_indices() {
    alignas(64) unsigned char index[64];
    for (int i = 0; i < 32; ++i) {
        index[2 * i] = 64;
        index[2 * i + 1] = static_cast<unsigned char>(i);
    }
    return _mm512_load_si512(index);
}

} // namespace

__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt"))) size_t
add_carriage_returns_avx512(const unsigned char* in, size_t length, bool after_cr,
                            unsigned char* out) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m512i crs = _mm512_set1_epi8('\r');
    const __m512i index = slot_indices();
    const unsigned char* p = in;
    const unsigned char* const end = in + length;
    unsigned char* o = out;
    uint32_t cr_carry = after_cr ? 1 : 0;
    while (end - p >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const uint32_t lfs = _mm256_cmpeq_epi8_mask(v, lf);
        const uint32_t cr_mask = _mm256_cmpeq_epi8_mask(v, cr);
        const uint32_t lone = lfs & ~((cr_mask << 1) | cr_carry);
        cr_carry = cr_mask >> 31;
        const uint64_t keep = 0xAAAAAAAAAAAAAAAAull | _pdep_u64(lone, 0x5555555555555555ull);
        const __m512i slots = _mm512_permutex2var_epi8(_mm512_castsi256_si512(v), index, crs);
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, slots));
        o += 32 + _mm_popcnt_u32(lone);
        p += 32;
    }
    const bool tail_after_cr = p > in ? p[-1] == '\r' : after_cr;
    return static_cast<size_t>(o - out) +
           add_carriage_returns_portable(p, static_cast<size_t>(end - p), tail_after_cr, o);
}

} // namespace dotwell

#endif
