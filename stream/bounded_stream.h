// The bounded stream: a stretch of a file already open, served as a stream of its own that
// ends where the stretch ends (the PostScript section of a binary EPS file, the document behind
// a head that another program put in front of it). It borrows the handle of the stream it is
// made over and never closes it.
#pragma once

#include <atomic>
#include <cstdint>

#include "stream/stream.h"

extern std::atomic<int32_t> bounded_class_id;

// A stream over bytes start to start + length of the file behind outer (length may run past
// the file's end: the stretch then ends with the file). Null when the handle cannot be
// positioned there or memory runs out. Closing it leaves outer as it is, positioned anywhere.
Stream* bounded_open(Stream* outer, int64_t start, int64_t length);
// One line with its ending, as fetch_line gives it, never past the stretch's end.
int16_t bounded_read(void* buffer, int16_t size, int16_t count, Stream* stream);
// Up to count bytes as they are, never past the stretch's end: how binary data is stepped over.
int32_t bounded_read_bytes(void* buffer, int32_t count, Stream* stream);
// Offset within the stretch, and its length as far as the file holds it.
int64_t bounded_tell(Stream* stream);
int64_t bounded_length(Stream* stream);
int16_t bounded_close(Stream* stream);
