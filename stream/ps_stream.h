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
// The kind and version a header line of size bytes gives, as a file's first line gives them: for
// a document that begins inside a file rather than at its first byte.
FileKind ps_classify_line(const void* line, int32_t size, int16_t* major, int16_t* minor);
int16_t ps_read(void* buffer, int16_t size, int16_t count, Stream* stream);
// The stream's next line that begins with '%', as successive ps_read calls with this count would
// deliver it, the lines before it passed over in bulk and counted in *skipped (standard input's
// pushed-back header line included). The result is ps_read's: a byte count, or 0 or less at the
// end of input. A stream of another class is read with stream_read, line by line.
int16_t ps_read_percent_line(void* buffer, int16_t count, Stream* stream, int64_t* skipped);
int16_t ps_close(Stream* stream);
// The kind and header version of a PostScript or font stream; -1 for any other stream.
int16_t ps_kind(Stream* stream);
int16_t ps_major(Stream* stream);
int16_t ps_minor(Stream* stream);
