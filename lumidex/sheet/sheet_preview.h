// A document's own preview as a PNG, for the job sheet where Ghostscript draws none: the EPSI
// preview in its comments decoded exactly, the TIFF preview of a DOS binary EPS file where it is
// uncompressed; a compressed TIFF and a metafile preview are named but not decoded.
#pragma once

#include <string>

#include "job/document_reading.h"

struct PreviewImage {
    std::string png;  // empty when there is none to show
    std::string kind; // "EPSI preview"; or why there is none: "it has no preview of its own"
};

PreviewImage PreviewOfFile(const std::string& path, const DocumentReading& reading);

// The EPSI preview of these bytes (from its %%BeginPreview: line on) as grey pixels, 0 as white
// and the greatest value as black, rows from the top; false with why when they hold none whole.
bool DecodeEpsiPreview(const std::string& bytes, PreviewImage* image);
