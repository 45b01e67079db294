// The line-end conversion of raw bytes, the portable way, and the choice of the fastest way the
// processor has, made once.
#include "dotwell/dotwell.h"

#include <cstring>

namespace dotwell {

// The output needs room for twice the length, since a block of lone LFs doubles, and must not
// overlap the input. after_cr tells whether the byte before the block was a CR.
size_t add_carriage_returns_portable(const unsigned char* in, size_t length, bool after_cr,
                                     unsigned char* out) {
    const unsigned char* p = in;
    const unsigned char* const end = in + length;
    unsigned char* o = out;
    while (p < end) {
        auto lf =
            static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const unsigned char* run_end = lf != nullptr ? lf : end;
        std::memcpy(o, p, static_cast<size_t>(run_end - p));
        o += run_end - p;
        if (lf == nullptr) break;
        // Only an LF without a CR before it gains one: "a\nb\r\n" grows from 5 bytes to 6. For an
        // LF that opens the block, after_cr decides, so a pair split between calls is not given a
        // second CR.
        if (!(lf > in ? lf[-1] == '\r' : after_cr)) *o++ = '\r';
        *o++ = '\n';
        p = lf + 1;
    }
    return static_cast<size_t>(o - out);
}

bool cpu_has_avx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// These features match the target list of add_carriage_returns_avx512; one missing could mean an
// illegal instruction there.
bool cpu_has_avx512_compress() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

namespace {

using Conversion = size_t (*)(const unsigned char*, size_t, bool, unsigned char*);

// Tried from the widest requirements down; the vector versions exist only in x86-64 builds, hence
// the guard.
Conversion fastest() {
#if defined(__x86_64__)
    if (cpu_has_avx512_compress()) return add_carriage_returns_avx512;
    if (cpu_has_avx2()) return add_carriage_returns_avx2;
#endif
    return add_carriage_returns_portable;
}

} // namespace

size_t add_carriage_returns(const unsigned char* in, size_t length, bool after_cr,
                            unsigned char* out) {
    // Initialized on the first call, once even with several threads; later calls go straight
    // through the pointer.
    static const Conversion conversion = fastest();
    return conversion(in, length, after_cr, out);
}

} // namespace dotwell
