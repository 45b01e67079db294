// Bytes from files and folder names as text of the scripting modes: a run of bytes that is valid
// UTF-8 stays as it is, and any other byte is read as Windows-1252 where that code page defines
// it (0x80-0x9F: the euro sign, the quotes, the dashes), else as Latin-1, so the result is always
// valid UTF-8 whatever a file holds: the text of the writers, the sheet and the terminal.
#pragma once

#include <string>
#include <string_view>

// Appends the bytes to out as valid UTF-8.
void AppendAsUtf8(std::string& out, std::string_view bytes);
// The character a byte that starts no valid UTF-8 character stands for: its Windows-1252
// character, or its Latin-1 one (the five bytes that code page leaves out among them).
char32_t CharacterOfByte(unsigned char byte);
// Appends the character encoded in UTF-8.
void AppendUtf8Character(std::string& out, char32_t character);
// The length of the valid UTF-8 character at the start of bytes (1 to 4), or 0 when the bytes
// begin with none: a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF or a character cut short.
std::size_t Utf8CharacterLength(std::string_view bytes);
