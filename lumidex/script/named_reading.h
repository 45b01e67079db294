// The reading of a file that a mode names: the operand "-" is standard input, and a file that
// cannot be opened carries the system's reason beside the reading's error.
#pragma once

#include <string>

#include "job/document_reading.h"

struct NamedReading {
    DocumentReading reading; // reading.error says why a file could not be read
    std::string reason;      // and the system's reason, where it gave one
};

NamedReading ReadNamedDocument(const std::string& path);
