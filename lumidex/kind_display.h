// How each file kind is shown: its name in the detail report and its flags in the listing
// (internal to the printers).
#pragma once

#include <array>

extern const std::array<const char*, 12> kindNames;
extern const std::array<const char*, 12> kindFlags;
