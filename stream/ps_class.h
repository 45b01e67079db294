// The PostScript stream class's records and class-wide state, shared by its opening,
// classification and reading code. Internal to the stream library.
#pragma once

#include <array>
#include <cstdint>

#include "stream/ps_stream.h"

struct PsStreamInfo {
    FileKind kind;
    int16_t major;
    int16_t minor;
};

// One copy for the whole class: the header line read by the last classification, how much of
// it a stream on standard input has still to be served, and the classification result.
struct PsClassState {
    std::array<unsigned char, 256> header_line{};
    int16_t pushback = 0;       // bytes still pending; 0 or less when none
    int16_t pushback_start = 0; // first pending byte
    const Stream* pushback_owner = nullptr;
    PsStreamInfo result{KindUnknown, -1, -1};
    bool read_failed = false; // the header could not be read (a read that would block, say)
};

extern thread_local PsClassState ps_class;
extern std::atomic<int32_t> ps_class_id;

// Classifies a header line of size bytes (size may be -1 for an empty file), storing the
// version it carries; major and minor are -1 when there is none.
FileKind classify_header(const unsigned char* line, int32_t size, int16_t* major, int16_t* minor);
