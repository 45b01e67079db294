// Reads a "major.minor" version out of header bytes the way the formatted-input pattern
// "%d.%d" does, without needing a terminated string. Internal to the stream library.
#pragma once

#include <cstdint>

// Converts from the size bytes at text: white space, an optional sign and digits, a '.', then
// the same again. Returns how many numbers were converted (0, 1 or 2); converted numbers are
// stored, saturated to the 16-bit range.
int scan_version(const unsigned char* text, int32_t size, int16_t* major, int16_t* minor);
