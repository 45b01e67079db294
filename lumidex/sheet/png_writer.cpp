// Writing a grey PNG: signature, IHDR, one IDAT of a zlib stream of stored blocks, IEND.
#include "lumidex/sheet/png_writer.h"

#include <array>

namespace {

// Builds a grey PNG in memory, uncompressed. GreyPng puts a filter byte before each row, wraps the
// rows in a zlib stream and passes header, data and an empty end to AppendChunk, which frames them
// with length and checksum. AppendWord writes numbers high byte first, as both formats need.
void AppendWord(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the body alone, but the CRC also covers the four type bytes, so they are
// joined first.
void AppendChunk(std::string& out, const char* type, std::string_view body) {
    AppendWord(out, static_cast<uint32_t>(body.size()));
    std::string typed(type, 4);
    typed += body;
    out += typed;
    AppendWord(out, Crc32(typed));
}

} // namespace

uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(std::string_view bytes) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (const char byte : bytes) {
        // Reducing at each byte keeps both sums within 16 bits, so they pack into one word: "a"
        // (97) gives 98 and 98, or 0x00620062.
        a = (a + static_cast<unsigned char>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::string GreyPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels) {
    std::string raw; // each row after its filter byte, 0: none
    raw.reserve((static_cast<std::size_t>(width) + 1) * height);
    // pixels must hold at least width * height bytes.
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(pixels.data()) +
                       static_cast<std::size_t>(y) * width,
                   width);
    }
    std::string zlib = "\x78\x01"; // deflate, 32K window, no dictionary
    std::size_t at = 0;
    // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465. Empty
    // data still gets its one final block.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        zlib.push_back(last ? '\x01' : '\x00'); // a stored block, the last one or not
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        // The length again with its bits inverted: 5 is written 05 00 FA FF.
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    AppendWord(zlib, Adler32(raw));

    std::string header;
    AppendWord(header, width);
    AppendWord(header, height);
    // The explicit 5 keeps the NUL bytes, at which a plain literal would end.
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8 bits, grey, deflate, no filter, no lace
    std::string png = "\x89PNG\r\n\x1A\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", zlib);
    AppendChunk(png, "IEND", {});
    return png;
}
