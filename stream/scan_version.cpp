// The "%d.%d" conversion over a byte range: the same numbers C's formatted input would read.
#include "stream/scan_version.h"

#include <algorithm>

#include "stream/byte_values.h"

namespace {

// One "%d": false without a digit; a number past the 16-bit range stops at its end.
bool scan_decimal(const unsigned char*& at, const unsigned char* end, int16_t* value) {
    const std::string_view text(reinterpret_cast<const char*>(at), static_cast<size_t>(end - at));
    const DecimalRead read = read_decimal(text, INT16_MAX + 1);
    if (read.length == 0) return false;
    at += read.length;
    *value = static_cast<int16_t>(std::clamp<int64_t>(read.value, INT16_MIN, INT16_MAX));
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
