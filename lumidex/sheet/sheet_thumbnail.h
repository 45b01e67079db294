// A document's thumbnail on the job sheet: its first page drawn by Ghostscript as a PNG about
// 200 pixels on its long side (an EPS file cropped to its bounding box), inline in the page;
// where Ghostscript is missing or fails, the file's own preview or a placeholder, saying why.
#pragma once

#include <string>

#include "lumidex/script/file_facts.h"
#include "stream/file_kind.h"

struct ThumbnailSetup {
    std::string renderer; // Ghostscript's full path; empty where it is not on PATH
    int seconds = 30;     // the time limit of one file
};

// The size of a PNG from its header; false when the bytes are no PNG.
bool PngSize(const std::string& png, int* width, int* height);

// The thumbnail box of a document of that kind: the image, or the placeholder, which for a file
// Ghostscript failed on or gave up on after its time is a finding of the sheet.
std::string ThumbnailHtml(const std::string& path, FileKind kind, const FileFacts& facts,
                          const DocumentReading& reading, const ThumbnailSetup& setup);

// The resolution at which a page of that long side in points is drawn about 200 pixels long.
double ThumbnailResolution(double longSide);
