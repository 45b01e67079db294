// The -l value as the program reads it (16-bit arithmetic, as on the machines it came from) and
// the block that makes the device adopt that screen beyond the job.
#include "dotwell/dotwell.h"

#include <string>

namespace dotwell {

int16_t convert_line_screen(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*text - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

bool line_screen_as_typed(const char* text) {
    if (*text == '\0') return false;
    unsigned value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
        value = value * 10 + static_cast<unsigned>(*text - '0');
        if (value > 400) return false;
    }
    return value >= 1;
}

void write_screen_block(DosTextWriter& output, std::string_view password, int16_t frequency) {
    write_line(output, "%");
    write_line(output, "% Line Screen Change");
    write_line(output, "%");
    write_line(output, "serverdict begin " + std::string(password) +
                           " exitserver currentscreen 3 2 roll pop");
    write_line(output, std::to_string(frequency) + " 3 -2 roll setscreen");
    write_line(output, "%");
}

} // namespace dotwell
