// The inside of a buffered file handle, shared by the platform layer that fills the buffer and
// the line reader that scans it in place. Not part of the library's public interface.
#pragma once

#include <cstdint>

#include "stream/handle.h"

// One buffer serves byte reads, line reads and block reads alike. data[0] is kept free so that
// a byte can always be pushed back, even right after a refill; file bytes start at data[1].
constexpr int32_t HANDLE_BUFFER_SIZE = 64 * 1024;
// Zeroed bytes after the buffer, so that the line reader may load whole 16-byte blocks.
constexpr int32_t HANDLE_BUFFER_SLACK = 16;

struct Handle {
    int fd = -1;
    bool is_stdin = false;
    bool seekable = false;
    bool at_eof = false;
    bool failed = false;
    bool altered = false;   // a pushed-back byte overwrote buffered file data
    int64_t data_start = 0; // file offset of data[1]
    int32_t pos = 1;        // next byte to deliver
    int32_t end = 1;        // one past the last buffered byte
    unsigned char* data = nullptr;
};

// Refills an exhausted buffer. Returns false, setting the end-of-file or error indicator, when
// no byte could be read; the end-of-file indicator stays set until a seek or rewind.
bool handle_refill(Handle* handle);
