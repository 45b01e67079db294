// The TIFF preview of a DOS binary EPS file, decoded for the job sheet where Ghostscript draws
// none: an uncompressed image of grey (1 to 8 bits, white or black as zero) or 8-bit RGB
// samples in strips; a compressed or other one is named, not decoded.
#pragma once

#include <string>

#include "lumidex/sheet/sheet_preview.h"

// The preview's bytes (the TIFF section whole) as a grey PNG; false with why otherwise.
bool DecodeTiffPreview(const std::string& bytes, PreviewImage* image);
