// The shared byte readings: the decimal reading every caller narrows to its own rules, the
// little-endian numbers of binary headers, and C's white space.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string_view>

#include "stream/byte_values.h"

namespace {

TEST(ByteValues, DecimalReadsAsTheCConversionsDoAndSaturates) {
    struct Case {
        std::string_view text;
        int64_t limit;
        int64_t value;
        std::size_t length;
    };
    const Case cases[] = {
        {"42", INT64_MAX, 42, 2},
        {" \t\n\v\f\r-17 more", INT64_MAX, -17, 9}, // every C white space, then the sign
        {"+8x", INT64_MAX, 8, 2},
        {"007", INT64_MAX, 7, 3},
        {"", INT64_MAX, 0, 0},
        {"   ", INT64_MAX, 0, 0},
        {"-", INT64_MAX, 0, 0},
        {"- 5", INT64_MAX, 0, 0}, // no white space after the sign
        {"+-5", INT64_MAX, 0, 0}, // one sign only
        {std::string_view("\0"
                          "5",
                          2),
         INT64_MAX, 0, 0}, // NUL is no white space
        {"99999999999999999999999", INT64_MAX, INT64_MAX, 23},
        {"-99999999999999999999999", INT64_MAX, -INT64_MAX, 24},
        {"32767", INT16_MAX, 32767, 5},
        {"32768", INT16_MAX, 32767, 5},
        {"9223372036854775807", INT64_MAX, INT64_MAX, 19},
        {"9223372036854775808", INT64_MAX, INT64_MAX, 19},
        {"123", 5, 5, 3}, // a limit below one digit still holds
    };
    for (const Case& c : cases) {
        const DecimalRead read = read_decimal(c.text, c.limit);
        EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(read.length, c.length) << '"' << c.text << '"';
    }
}

TEST(ByteValues, LittleEndianOnAnyHostAndWhiteSpaceAsC) {
    const unsigned char stored[4] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(little_endian_32(stored), 0x12345678u);
    const unsigned char top[4] = {0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(little_endian_32(top), 0xFF000000u);
    for (int byte = 0; byte < 256; ++byte) // the test runs in the C locale
        EXPECT_EQ(is_c_space(static_cast<unsigned char>(byte)), std::isspace(byte) != 0) << byte;
}

} // namespace
