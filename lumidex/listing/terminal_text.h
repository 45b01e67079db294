// Text from files and folder names as a terminal is shown it, by every mode that prints to one.
#pragma once

#include <string>
#include <string_view>

// On a terminal a control byte in a title or a name could move the cursor, rewrite the screen,
// set the window's title or break the one-line-per-file listing, so with mask set each control
// shows as "?" (as ls shows them on a terminal): a byte 0x00-0x1F or 0x7F, a byte 0x80-0x9F
// that is no part of a valid UTF-8 character (an 8-bit control), and the characters U+0080 to
// U+009F written in UTF-8 (one "?" each). Every other byte passes, valid UTF-8 whole. Without
// mask, or without controls, text itself is returned; otherwise the masked copy, held in
// storage. NULL stays NULL.
const char* Displayed(const char* text, bool mask, std::string& storage);
// The text with every control masked as Displayed masks it, but for the bytes of keep.
std::string MaskedText(std::string_view text, std::string_view keep = {});
