// The line reader: one line with its ending, scanned and copied straight out of the handle's
// buffer. The common case, a line whose ending and following byte are already buffered, takes
// one pass; a line that runs into a refill takes the general loop.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stream/handle_buffer.h"
#include "stream/stream.h"

namespace {

constexpr int NO_ENDING = -1;

#if defined(__SSE2__)
// Copies size bytes, or fewer through the first CR or LF, whose byte goes to *ending. Each block
// of 16 bytes is scanned and stored in one go, and the block that holds the line end is stored
// as the 16 bytes that end with it, so nothing past the line is written. Loads may run up to 15
// bytes past size, into the slack that the handle keeps after its buffer; those are masked off.
inline int32_t copy_line(unsigned char* to, const unsigned char* from, int32_t size, int* ending) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (int32_t offset = 0;; offset += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + offset));
        auto hits = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
        bool last = size - offset <= 16;
        if (last) // a full last block keeps all 16 bits
            hits &= (1u << (size - offset)) - 1;
        if (hits == 0 && !last) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + offset), block);
            continue;
        }
        int32_t count = hits != 0 ? offset + __builtin_ctz(hits) + 1 : size;
        *ending = hits != 0 ? from[count - 1] : NO_ENDING;
        if (count >= 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 16),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 16)));
        else
            std::memcpy(to, from, static_cast<size_t>(count));
        return count;
    }
}
#else
// Copies size bytes, or fewer through the first CR or LF, whose byte goes to *ending.
inline int32_t copy_line(unsigned char* to, const unsigned char* from, int32_t size, int* ending) {
    const void* lf = std::memchr(from, '\n', static_cast<size_t>(size));
    size_t before_lf = lf != nullptr
                           ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - from)
                           : static_cast<size_t>(size);
    const void* cr = std::memchr(from, '\r', before_lf);
    const auto* end = static_cast<const unsigned char*>(cr != nullptr ? cr : lf);
    int32_t count = end != nullptr ? static_cast<int32_t>(end - from) + 1 : size;
    *ending = end != nullptr ? *end : NO_ENDING;
    std::memcpy(to, from, static_cast<size_t>(count));
    return count;
}
#endif

// CR LF and LF CR are one ending each; LF LF and CR CR are two.
inline unsigned char partner_of(int ending) {
    return ending == '\n' ? '\r' : '\n';
}

// The general case: the line, or the byte after its ending, lies beyond the buffered bytes.
int16_t fetch_line_across_refills(unsigned char* out, int32_t limit, Handle* handle) {
    int32_t count = 0;
    for (;;) {
        if (handle->pos == handle->end && !handle_refill(handle))
            return static_cast<int16_t>(count > 0 ? count : -1);
        int32_t take = handle->end - handle->pos;
        if (take > limit - count) take = limit - count;
        int ending;
        take = copy_line(out + count, handle->data + handle->pos, take, &ending);
        count += take;
        handle->pos += take;
        if (ending == NO_ENDING) {
            if (count == limit)
                return static_cast<int16_t>(count); // cut; the rest comes with the next call
            continue;
        }
        // The partner may be the first byte of the next refill.
        if (handle->pos == handle->end && !handle_refill(handle))
            return static_cast<int16_t>(count);
        if (handle->data[handle->pos] == partner_of(ending)) {
            out[count++] = partner_of(ending);
            handle->pos += 1;
        }
        return static_cast<int16_t>(count);
    }
}

} // namespace

int16_t fetch_line(void* buffer, int16_t, int16_t capacity, Handle* handle) {
    if (capacity <= 1) return 0;
    if (handle == nullptr) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    const int32_t limit = capacity - 1; // the second byte of an ending may still follow
    int32_t buffered = handle->end - handle->pos;
    if (buffered > 0) {
        int ending;
        int32_t count = copy_line(out, handle->data + handle->pos,
                                  buffered < limit ? buffered : limit, &ending);
        if (ending != NO_ENDING && count < buffered) {
            handle->pos += count;
            if (handle->data[handle->pos] == partner_of(ending)) {
                out[count++] = partner_of(ending);
                handle->pos += 1;
            }
            return static_cast<int16_t>(count);
        }
        if (ending == NO_ENDING && count == limit) {
            handle->pos += count;
            return static_cast<int16_t>(count); // cut; the rest comes with the next call
        }
    }
    return fetch_line_across_refills(out, limit, handle); // starts again from the same byte
}
