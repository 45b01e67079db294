// The PostScript stream: opens a file (or standard input) and classifies it by its first line
// into a kind and a header version; a packed binary font is handed to the font stream.
#pragma once

#include <cstdint>

#include "stream/file_kind.h"
#include "stream/stream.h"

Stream* ps_open(const char* path); // "stdin" (any case) reads standard input
// The same for a path that names a file whatever its name: never standard input.
Stream* ps_open_file(const char* path);
FileKind ps_classify(Stream* stream);
int16_t ps_read(void* buffer, int16_t size, int16_t count, Stream* stream);
int16_t ps_close(Stream* stream);
// The kind and header version of a PostScript or font stream; -1 for any other stream.
int16_t ps_kind(Stream* stream);
int16_t ps_major(Stream* stream);
int16_t ps_minor(Stream* stream);
