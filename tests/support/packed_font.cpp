// Packed binary fonts built byte by byte for the tests.
#include "support/packed_font.h"

std::string FontSegment(uint8_t type, std::string_view data) {
    std::string segment{'\x80', static_cast<char>(type)};
    const auto length = static_cast<uint32_t>(data.size());
    // Lowest byte first: a length of 300 (0x12C) is written as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        segment.push_back(static_cast<char>((length >> shift) & 0xFF));
    segment.append(data);
    return segment;
}

std::string FontEndSegment() {
    // Unlike FontSegment's output, this has no length field after the type.
    return std::string{'\x80', '\x03'};
}

std::string PackedFont(const std::string& fontName, std::size_t binaryBytes) {
    const std::string text = "%!PS-AdobeFont-1.0: " + fontName + " 001.002\r/FontName /" +
                             fontName + " def\rcurrentfile eexec\r";
    std::string binary;
    // A repeatable pattern starting 11, 48, 85; as 37 is odd, all 256 byte values occur before it
    // repeats.
    for (std::size_t i = 0; i < binaryBytes; ++i)
        binary += static_cast<char>(i * 37 + 11);
    return FontSegment(1, text) + FontSegment(2, binary) + FontSegment(1, "cleartomark\r") +
           FontEndSegment();
}
