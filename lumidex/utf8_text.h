// Bytes from files and folder names as text of the scripting modes: a run of bytes that is valid
// UTF-8 stays as it is, and any other byte is read as Latin-1, so the result is always valid
// UTF-8 whatever a file holds (internal to the writers).
#pragma once

#include <string>
#include <string_view>

// Appends the bytes to out as valid UTF-8.
void AppendAsUtf8(std::string& out, std::string_view bytes);
// The length of the valid UTF-8 character at the start of bytes (1 to 4), or 0 when the bytes
// begin with none: a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF or a character cut short.
std::size_t Utf8CharacterLength(std::string_view bytes);
