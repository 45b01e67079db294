// The inside of a buffered file handle, shared by the platform layer that fills the buffer and
// the line readers that scan it in place. Not part of the library's public interface.
#pragma once

#include <cstdint>

#include "stream/file_window.h"
#include "stream/handle.h"

// One buffer serves byte reads, line reads and block reads alike. data[0] is kept free so that
// a byte can always be pushed back, even right after a refill; file bytes start at data[1].
constexpr int32_t HANDLE_BUFFER_SIZE = 64 * 1024;
// Bytes after the buffer, zeroed once, so that the line reader may load whole 16-byte blocks.
constexpr int32_t HANDLE_BUFFER_SLACK = 16;

struct Handle {
    int fd = -1;
    bool is_stdin = false;
    bool seekable = false;
    // Every read names its offset (pread), so the descriptor's own position is never asked or
    // moved: true for the regular files that handle_open opens, false for standard input.
    bool positioned = false;
    bool at_eof = false;
    bool failed = false;
    bool altered = false;      // a pushed-back byte overwrote buffered file data
    int64_t size_at_open = -1; // a positioned file's length when it was opened
    int64_t data_start = 0;    // file offset of data[1]
    int32_t pos = 1;           // next byte to deliver
    int32_t end = 1;           // one past the last buffered byte
    unsigned char* data = nullptr;
    FileWindow window; // a large file's bytes past the buffer, mapped for the bulk line scan
};

// The length up to which a positioned file is read: its length when it was opened, so that the
// last read needs no second read to learn of the end. -1 where only a read can tell the end
// (standard input, and files such as those of /proc that claim a length of 0).
inline int64_t handle_known_length(const Handle* handle) {
    return handle->positioned && handle->size_at_open > 0 ? handle->size_at_open : -1;
}

// The file offset of the next byte to deliver.
inline int64_t handle_offset(const Handle* handle) {
    return handle->data_start + handle->pos - 1;
}

// Refills an exhausted buffer. Returns false, setting the end-of-file or error indicator, when
// no byte could be read; the end-of-file indicator stays set until a seek or rewind.
bool handle_refill(Handle* handle);

// Empties the buffer and makes offset the next byte to deliver, without reading: for the bulk
// line scan, which reads past the buffer through its window.
void handle_move_past_buffer(Handle* handle, int64_t offset);
