// The line reader's rule as a model over a whole file in memory, for the fuzz targets to check
// the real reader against: one line with its ending (CR, LF, CR LF or LF CR), cut after
// capacity - 1 bytes unless the byte stored last begins a two-byte ending.
#pragma once

#include <cstddef>
#include <string>

// What fetch_line gives at pos (byte count, or -1 at the end), with the line's bytes; moves pos
// past them.
int model_fetch_line(const std::string& file, size_t* pos, int capacity, std::string* line);
