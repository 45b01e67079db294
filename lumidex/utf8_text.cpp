// Valid UTF-8 kept, every other byte taken as Latin-1 and encoded.
#include "lumidex/utf8_text.h"

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

// The length, 1 to 4, of the valid character at the start, or 0 when the bytes are empty or begin
// with none. Leads 0xC0 and 0xC1 are refused because they could only begin overlong forms.
std::size_t Utf8CharacterLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80; // the smallest second byte that is no overlong form or surrogate
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // A second byte above 0x8F would go beyond U+10FFFF.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so at(1) is never read past the end of a truncated character.
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(at(i))) return 0;
    return length;
}

void AppendAsUtf8(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t ascii = 0; // the common case, copied in one step
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        out.append(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        if (bytes.empty()) break;
        std::size_t length = Utf8CharacterLength(bytes);
        if (length > 0) {
            out.append(bytes.substr(0, length));
        } else {
            // The byte 0xE9 becomes 0xC3 0xA9. Only this one byte is consumed, so those after it
            // are tested afresh and a valid character right behind it is kept.
            const auto c = static_cast<unsigned char>(bytes[0]);
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            length = 1;
        }
        bytes.remove_prefix(length);
    }
}
