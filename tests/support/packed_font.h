// Packed binary fonts built by the tests: single segments and a whole small font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One segment: the 0x80 marker, the type (1 text, 2 binary), the data length as a little-endian
// 32-bit number, then the data.
std::string FontSegment(uint8_t type, std::string_view data);
// The segment that ends a font: the marker and type 3.
std::string FontEndSegment();
// A whole font: a text segment with its header, /FontName and eexec lines (CR line ends), a binary
// segment of binaryBytes bytes, a closing text segment and the end segment.
std::string PackedFont(const std::string& fontName, std::size_t binaryBytes);
