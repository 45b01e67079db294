// Adding to the job's 64-bit byte counts, internal to the job library: the sum saturates, so no
// declared count, however absurd, makes a size overflow.
#pragma once

#include <cstdint>
#include <limits>

inline int64_t AddSize(int64_t size, int64_t bytes) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    constexpr int64_t least = std::numeric_limits<int64_t>::min();
    if (bytes > 0 && size > most - bytes) return most;
    if (bytes < 0 && size < least - bytes) return least;
    return size + bytes;
}
