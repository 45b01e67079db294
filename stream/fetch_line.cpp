// The line reader: one line with its ending, scanned and copied straight out of the handle's
// buffer. Only a refill leaves the common path.
#include <cstring>

#include "stream/handle_buffer.h"

namespace {

// The first CR or LF among size bytes, or null.
const unsigned char* find_line_end(const unsigned char* from, int32_t size) {
    const void* lf = std::memchr(from, '\n', static_cast<size_t>(size));
    size_t before_lf = lf != nullptr
                           ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - from)
                           : static_cast<size_t>(size);
    const void* cr = std::memchr(from, '\r', before_lf);
    return static_cast<const unsigned char*>(cr != nullptr ? cr : lf);
}

} // namespace

int16_t fetch_line(void* buffer, int16_t, int16_t capacity, Handle* handle) {
    if (capacity <= 1) return 0;
    if (handle == nullptr) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    const int32_t limit = capacity - 1; // the second byte of an ending may still follow
    int32_t count = 0;
    for (;;) {
        if (handle->pos == handle->end && !handle_refill(handle))
            return static_cast<int16_t>(count > 0 ? count : -1);
        const unsigned char* from = handle->data + handle->pos;
        int32_t take = handle->end - handle->pos;
        if (take > limit - count) take = limit - count;
        const unsigned char* ending = find_line_end(from, take);
        if (ending != nullptr) take = static_cast<int32_t>(ending - from) + 1;
        std::memcpy(out + count, from, static_cast<size_t>(take));
        count += take;
        handle->pos += take;
        if (ending == nullptr) {
            if (count == limit)
                return static_cast<int16_t>(count); // cut; the rest comes with the next call
            continue;
        }
        // CR LF and LF CR are one ending each; LF LF and CR CR are two. The partner may be the
        // first byte of the next refill.
        const unsigned char partner = *ending == '\n' ? '\r' : '\n';
        if (handle->pos == handle->end && !handle_refill(handle))
            return static_cast<int16_t>(count);
        if (handle->data[handle->pos] == partner) {
            out[count++] = partner;
            handle->pos += 1;
        }
        return static_cast<int16_t>(count);
    }
}
