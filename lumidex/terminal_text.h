// Text from files and folder names as a terminal is shown it (internal to the printers).
#pragma once

#include <string>

// On a terminal a control byte in a title or a name could move the cursor, rewrite the screen
// or break the one-line-per-file listing, so with mask set each byte 0x00-0x1F and 0x7F shows as
// "?" (as ls shows them on a terminal). Without mask, or without control bytes, text itself is
// returned; otherwise the masked copy, held in storage. NULL stays NULL.
const char* Displayed(const char* text, bool mask, std::string& storage);
