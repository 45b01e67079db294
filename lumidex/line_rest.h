// The rest of a comment line that did not fit the scanner's line buffer, read on from the file
// where the kept piece ends (internal to the file facts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of the file at path from offset up to its next CR or LF or its end, at most limit
// bytes; empty when the file cannot be read there.
std::string ReadLineRest(const std::string& path, int64_t offset, std::size_t limit);
