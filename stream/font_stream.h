// The font stream: presents a packed binary font as text, its text segments line by line and its
// binary segments as lines of hexadecimal, and finds the font's name.
#pragma once

#include <cstdint>

#include "stream/file_kind.h"
#include "stream/stream.h"

extern std::atomic<int32_t> font_class_id;

Stream* font_open(const char* path);
// The same over a plain stream already open on the file, which it takes over: the PostScript
// stream hands a file it found to be a packed font over without opening it again. On failure the
// stream is closed and null returned.
Stream* font_open_stream(Stream* stream);
int16_t font_read(void* buffer, int16_t size, int16_t count, Stream* stream);
int16_t font_close(Stream* stream);
const char* font_lookup_name(Stream* stream);
// The kind and header version of a font stream; -1 for any other stream.
int16_t font_kind(Stream* stream);
int16_t font_major(Stream* stream);
int16_t font_minor(Stream* stream);
