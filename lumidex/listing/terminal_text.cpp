// Control bytes and characters of printed names and titles masked for a terminal.
#include "lumidex/listing/terminal_text.h"

#include "lumidex/listing/utf8_text.h"

namespace {

// How many bytes at the start of text make one control (0 when it starts with none); step is
// set to the length of its first character, a byte that starts no valid one counting as one.
std::size_t ControlLength(std::string_view text, std::size_t* step) {
    const auto lead = static_cast<unsigned char>(text[0]);
    *step = 1;
    if (lead < 0x20 || lead == 0x7F) return 1;
    if (lead < 0x80) return 0;
    const std::size_t length = Utf8CharacterLength(text);
    if (length == 0) return lead <= 0x9F ? 1 : 0;
    *step = length;
    const bool c1 = lead == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
    return c1 ? length : 0;
}

bool HasControl(std::string_view text) {
    for (std::size_t at = 0, step = 0; at < text.size(); at += step)
        if (ControlLength(text.substr(at), &step) > 0) return true;
    return false;
}

} // namespace

std::string MaskedText(std::string_view text, std::string_view keep) {
    std::string masked;
    masked.reserve(text.size());
    for (std::size_t at = 0, step = 0; at < text.size(); at += step) {
        const std::string_view rest = text.substr(at);
        const bool control = ControlLength(rest, &step) > 0;
        if (control && keep.find(rest[0]) == std::string_view::npos)
            masked.push_back('?');
        else
            masked.append(rest.substr(0, step));
    }
    return masked;
}

const char* Displayed(const char* text, bool mask, std::string& storage) {
    if (text == nullptr || !mask || !HasControl(text)) return text;
    storage = MaskedText(text);
    return storage.c_str();
}
