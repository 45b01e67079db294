// The "%d.%d" conversion over a byte range: the same numbers C's formatted input would read.
#include "stream/scan_version.h"

namespace {

bool scan_decimal(const unsigned char*& at, const unsigned char* end, int16_t* value) {
    while (at < end && is_c_space(*at))
        ++at;
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    if (at == end || *at < '0' || *at > '9') return false;
    int32_t magnitude = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at)
        if (magnitude <= INT16_MAX + 1) magnitude = magnitude * 10 + (*at - '0');
    int32_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT16_MAX) signed_value = INT16_MAX;
    if (signed_value < INT16_MIN) signed_value = INT16_MIN;
    *value = static_cast<int16_t>(signed_value);
    return true;
}

} // namespace

int scan_version(const unsigned char* text, int32_t size, int16_t* major, int16_t* minor) {
    if (size <= 0) return 0;
    const unsigned char* at = text;
    const unsigned char* end = text + size;
    if (!scan_decimal(at, end, major)) return 0;
    if (at == end || *at != '.') return 1;
    ++at;
    return scan_decimal(at, end, minor) ? 2 : 1;
}
