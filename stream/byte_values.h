// The small readings of bytes that every library of lumidex shares: white space as the C locale
// has it, a decimal number as C's conversions read one, and a little-endian 32-bit number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// White space as the C locale's isspace has it: space, tab, LF, vertical tab, form feed, CR.
inline bool is_c_space(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Four stored bytes, least significant first, put together by shifts: the same on any host.
inline uint32_t little_endian_32(const unsigned char* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

struct DecimalRead {
    int64_t value = 0;      // the sign applied to the magnitude, which saturates at the limit
    std::size_t length = 0; // bytes read: white space, sign and digits; 0 when no digit follows
};

// From the start of text: white space, an optional '+' or '-', then the decimal digits up to the
// first other byte, as C's conversions read a number. The magnitude saturates at limit (>= 0)
// instead of wrapping, so a huge count never turns small or negative. Without a digit the value
// is 0 and the length 0.
DecimalRead read_decimal(std::string_view text, int64_t limit);
