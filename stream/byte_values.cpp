// The decimal reading shared by the header's version, the scanner's counts and the scripting
// modes' integers.
#include "stream/byte_values.h"

DecimalRead read_decimal(std::string_view text, int64_t limit) {
    std::size_t at = 0;
    while (at < text.size() && is_c_space(static_cast<unsigned char>(text[at])))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t digits = at;
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        magnitude =
            digit > limit || magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (at == digits) return {};
    return {negative ? -magnitude : magnitude, at};
}
