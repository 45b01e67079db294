// The Stream object through which lumidex reads every file: a handle with slots that a stream
// class fills, the operations that call a slot's override or act on the handle, and the line
// reader. Nothing here prints.
#pragma once

#include <atomic>
#include <cstdint>

#include "stream/handle.h"

struct Stream;
using StreamReadFn = int16_t (*)(void* buffer, int16_t size, int16_t count, Stream* stream);
using StreamGetsFn = char* (*)(char* buffer, int16_t n, Stream* stream);
using StreamWriteFn = int16_t (*)(const void* buffer, int16_t size, int16_t count, Stream* stream);
using StreamCloseFn = int16_t (*)(Stream* stream);
using StreamTellFn = int64_t (*)(Stream* stream);
using StreamLengthFn = int64_t (*)(Stream* stream);

struct Stream {
    Handle* handle;
    int32_t class_id;
    StreamReadFn read;
    StreamGetsFn gets;
    StreamWriteFn write;
    StreamCloseFn close;
    StreamTellFn tell;
    StreamLengthFn length;
    void* class_data;
};

constexpr int32_t NO_CLASS = -2;
constexpr int32_t UNASSIGNED_CLASS = -1;

int32_t stream_new_class_id();
// Gives the class its id on first use; any thread may ask, and a class gets one id only.
int32_t stream_class_id(std::atomic<int32_t>* slot);
Stream* stream_create();
Stream* stream_open(const char* path, const char* mode);

int16_t stream_read(void* buffer, int16_t size, int16_t count, Stream* stream);
char* stream_gets(char* buffer, int16_t n, Stream* stream);
int16_t stream_write(const void* buffer, int16_t size, int16_t count, Stream* stream);
int16_t stream_seek(Stream* stream, int64_t offset, int16_t whence);
int64_t stream_length(Stream* stream);
int64_t stream_tell(Stream* stream);
int16_t stream_flush(Stream* stream);
int16_t stream_close(Stream* stream);

// Reads one line with its ending (CR, LF, CR LF or LF CR) into buffer, at most capacity
// bytes, never zero-terminated. Returns the byte count, or -1 when nothing was read.
int16_t fetch_line(void* buffer, int16_t size, int16_t capacity, Handle* handle);
// Reads on to the next line that begins with '%', as successive fetch_line calls with this
// capacity would give it (a piece of a longer line counts as a line), and stores it as they do.
// The lines before it are passed over in bulk and only counted: *skipped is their byte count.
// Returns the line's byte count, or -1 at the end of input, where *skipped counts the bytes
// passed over to get there.
int16_t fetch_percent_line(void* buffer, int16_t capacity, Handle* handle, int64_t* skipped);
