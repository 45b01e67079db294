// Helpers shared by the fuzz targets: a reader that takes control values from the front of an
// input, and a file in memory that gives the rest of the input a path the libraries can open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Takes bytes one at a time from the front of an input; past its end every value is 0.
struct ControlBytes {
    const uint8_t* data;
    size_t size;
    size_t used = 0;

    uint8_t byte() { return used < size ? data[used++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
    bool exhausted() const { return used >= size; }
};

// Splits an input into a control part and a file part: the first byte gives the number of control
// bytes that follow it (at most 63), the rest is the file's content.
struct SplitInput {
    ControlBytes control;
    const uint8_t* file;
    size_t file_size;
};
SplitInput split_input(const uint8_t* data, size_t size);

// Replaces the content of one process-wide file in memory with the given bytes and returns a path
// under which it opens as a regular file (a fresh open starts at offset 0).
const std::string& memory_file(const uint8_t* data, size_t size);

// The same file, with its content made of pad bytes (the content repeated, or 'x' when it is
// empty; past 128 KiB plain lines, with the content at their start and repeated over their last
// 64 KiB) followed by the content itself; so lines end at every offset around the readers'
// buffer edges. Returns the whole content written through contents.
const std::string& memory_file_padded(const uint8_t* data, size_t size, size_t pad,
                                      std::string* contents);

// A pad length near one of the buffer sizes that readers use, chosen by two control bytes.
size_t edge_pad(uint8_t which, uint8_t back);
// The same, or near an edge of the mapped windows through which the bulk line reader reads a
// large file.
size_t window_edge_pad(uint8_t which, uint8_t back);

// The memory file made from an input's file part with a pad chosen by its next two control bytes.
const std::string& padded_memory_file(SplitInput* input, std::string* contents,
                                      size_t (*pad_of)(uint8_t which, uint8_t back) = edge_pad);

// Aborts with a message: a fuzz target reports a broken invariant as a crash.
[[noreturn]] void fuzz_fail(const char* what);
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) fuzz_fail(#condition);                                                   \
    } while (0)
