// Valid UTF-8 kept, every other byte taken as Windows-1252 or Latin-1 and encoded.
#include "lumidex/listing/utf8_text.h"

#include <array>

namespace {

// The characters of Windows-1252 at 0x80-0x9F; 0 where it defines none.
constexpr std::array<char16_t, 32> windows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

// The lead byte fixes the length and the range allowed for the second byte, then the rest must be
// plain continuation bytes. Only the first character is examined, so bytes after it don't affect
// the result.
std::size_t Utf8CharacterLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80; // the smallest second byte that is no overlong form or surrogate
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which one byte
    // already holds.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by less than A0 would be a value below U+0800, an overlong form; ED followed
        // by more than 9F would fall in the surrogates from U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first so that at(1) is never read past the end. The range from low to
    // high lies within 80 to BF, so this also proves the second byte a continuation, and the loop
    // starts at the third.
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(at(i))) return 0;
    return length;
}

char32_t CharacterOfByte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && windows1252[byte - 0x80] != 0)
        return windows1252[byte - 0x80];
    // The zero entries of the table end here too: 0x80 gives U+20AC, but 0x81 stays U+0081.
    return byte;
}

// Each continuation byte carries six bits, highest first: U+20AC becomes E2 82 AC. The caller must
// pass a valid character, as surrogates and values past U+10FFFF aren't refused.
void AppendUtf8Character(std::string& out, char32_t character) {
    const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}

void AppendAsUtf8(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t ascii = 0; // the common case, copied in one step
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        out.append(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        // Without this, input ending in ASCII would reach bytes[0] on an empty view.
        if (bytes.empty()) break;
        std::size_t length = Utf8CharacterLength(bytes);
        if (length > 0) {
            out.append(bytes.substr(0, length));
        } else {
            AppendUtf8Character(out, CharacterOfByte(static_cast<unsigned char>(bytes[0])));
            // Just the one byte is consumed, so what follows is examined afresh: E2 41 gives
            // U+00E2 and then "A".
            length = 1;
        }
        bytes.remove_prefix(length);
    }
}
