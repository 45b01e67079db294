// The stream layer of lumidex: buffered file handles, the Stream object with its class
// slots, the line reader, the PostScript stream that classifies a file by its header, and
// the font stream that presents a packed binary font as text. Nothing here prints.
#pragma once

#include <cstdint>

// ---- Buffered file handle (the platform layer; the only code here that touches the OS) ----

// A read-only buffered file handle with an end-of-file indicator and a one-byte push-back.
// Line reads and direct block reads share its one buffer, so a block read continues exactly
// where the last line read stopped.
struct Handle;

Handle* handle_open(const char* path); // for binary reading; null on failure or for a folder
Handle* handle_stdin();                // the process's standard input, binary, shared
bool handle_is_stdin(const Handle* handle);
int handle_getc(Handle* handle);             // next byte 0..255, or -1 (sets end of file)
int handle_ungetc(int byte, Handle* handle); // pushes one byte back; -1 when byte is -1
int32_t handle_read(void* buffer, int32_t size, int32_t count, Handle* handle); // elements
// Handles are read-only: a write stores nothing, returns 0 and sets the error indicator.
int32_t handle_write(const void* buffer, int32_t size, int32_t count, Handle* handle);
// At most n-1 bytes, through the first LF, then a zero byte; null at end of file or on error.
char* handle_gets(char* buffer, int32_t n, Handle* handle);
int handle_flush(Handle* handle); // nothing is ever pending to write: 0
bool handle_eof(const Handle* handle);
bool handle_error(const Handle* handle);
// Positions and lengths are 64-bit: files of 2 GiB and more are ordinary.
int handle_seek(Handle* handle, int64_t offset, int whence); // 0 ok; clears end of file
int64_t handle_tell(const Handle* handle);                   // -1 on a pipe
void handle_rewind(Handle* handle);          // to offset 0, clearing end of file and error
int64_t handle_length(const Handle* handle); // of the regular file behind it, else -1
int handle_close(Handle* handle);            // standard input is never closed; 0 ok
bool path_names_file(const char* path);      // an existing regular file (symbolic links followed)

// ---- Stream ----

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

// ---- PostScript stream ----

using FileKind = int16_t;

Stream* ps_open(const char* path); // "stdin" (any case) reads standard input
// The same for a path that names a file whatever its name: never standard input.
Stream* ps_open_file(const char* path);
FileKind ps_classify(Stream* stream);
int16_t ps_read(void* buffer, int16_t size, int16_t count, Stream* stream);
int16_t ps_close(Stream* stream);
int16_t ps_kind(Stream* stream);
int16_t ps_major(Stream* stream);
int16_t ps_minor(Stream* stream);

// ---- Font stream (packed binary fonts) ----

extern int32_t font_class_id;

Stream* font_open(const char* path);
int16_t font_read(void* buffer, int16_t size, int16_t count, Stream* stream);
int16_t font_close(Stream* stream);
const char* font_lookup_name(Stream* stream);
int16_t font_kind(Stream* stream);
int16_t font_major(Stream* stream);
int16_t font_minor(Stream* stream);
