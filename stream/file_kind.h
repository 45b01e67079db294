// The kind of a file, as the PostScript stream classifies it by its header (and the font stream
// and the scanner refine it): a 16-bit signed value shared by every layer of lumidex.
#pragma once

#include <cstdint>

using FileKind = int16_t;
