// The line-end conversion of raw bytes 32 at a time with AVX2, for processors that have it: each
// block is stored whole and the output moves on to just past its first LF, so that bytes of
// lines without a line end in them cost one load and one store per 32.
#include "dotwell/dotwell.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace dotwell {

__attribute__((target("avx2"))) size_t add_carriage_returns_avx2(const unsigned char* in,
                                                                 size_t length, bool after_cr,
                                                                 unsigned char* out) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const unsigned char* p = in;
    const unsigned char* const end = in + length;
    unsigned char* o = out;
    while (end - p >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)));
        if (mask == 0) {
            p += 32;
            o += 32;
            continue;
        }
        const auto before = static_cast<size_t>(__builtin_ctz(mask));
        o += before;
        p += before;
        if (!(p > in ? p[-1] == '\r' : after_cr)) *o++ = '\r';
        *o++ = '\n';
        ++p;
    }
    const bool tail_after_cr = p > in ? p[-1] == '\r' : after_cr;
    return static_cast<size_t>(o - out) +
           add_carriage_returns_portable(p, static_cast<size_t>(end - p), tail_after_cr, o);
}

} // namespace dotwell

#endif
