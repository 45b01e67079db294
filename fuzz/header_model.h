// The header classification rule as a model over a first line, for the fuzz targets to check
// the PostScript stream against.
#pragma once

#include <cstdint>

#include "stream/file_kind.h"

struct HeaderModel {
    FileKind kind = KindUnknown;
    int16_t major = -1;
    int16_t minor = -1;
    bool version_comparable = true; // false when a number is too long to compare safely
};

// Reads "%d.%d " from the n bytes at p into out's major and minor; false when fewer than two
// numbers convert (out is then unchanged).
bool model_read_version(const char* p, int n, HeaderModel* out);

// Classifies a first line of n bytes (n is -1 for an empty file).
HeaderModel model_classify(const char* line, int n);
