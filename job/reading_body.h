// The line loop of the document reading (internal to the job library): one document read from a
// stream line by line, as the scanner reads it, into a reading's values, sections and fonts.
#pragma once

#include <cstdint>

#include "job/document_reading.h"

struct Stream;

struct BodyCount {
    int64_t counted = 0;      // bytes read, stepped-over data included
    int64_t previewBytes = 0; // of the preview lines stepped over
};

// Reads the document on stream from where it stands to its end. base is the offset in the file
// of the stream's first byte. With classifies, the document's first line gives its kind and
// version; otherwise reading->documentKind is the kind its header gave. The kind is refined as
// the scanner refines an exit-server job's. In bulk, the lines that can matter to nothing but
// the count are passed over together; otherwise every piece is read, the reference.
void ReadDocumentBody(Stream* stream, int64_t base, bool classifies, bool inBulk,
                      DocumentReading* reading, BodyCount* count);
