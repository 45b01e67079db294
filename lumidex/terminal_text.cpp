// Control bytes of printed names and titles masked for a terminal.
#include "lumidex/terminal_text.h"

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool HasControl(const char* text) {
    for (; *text != '\0'; ++text)
        if (IsControl(static_cast<unsigned char>(*text))) return true;
    return false;
}

} // namespace

const char* Displayed(const char* text, bool mask, std::string& storage) {
    if (text == nullptr || !mask || !HasControl(text)) return text;
    storage.assign(text);
    for (char& c : storage)
        if (IsControl(static_cast<unsigned char>(c))) c = '?';
    return storage.c_str();
}
