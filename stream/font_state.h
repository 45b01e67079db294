// The font stream's per-stream record and its segment walker, shared by the font stream's
// opening, reading and name lookup. Internal to the stream library.
#pragma once

#include <cstdint>
#include <memory>

#include "stream/font_stream.h"

constexpr uint8_t SEGMENT_ASCII = 1;
constexpr uint8_t SEGMENT_BINARY = 2;
constexpr uint8_t SEGMENT_END = 3;

struct FontStreamState {
    FileKind kind = KindUnknown;
    int16_t major = -1;
    int16_t minor = -1;
    int64_t header_pos = 0; // file positions, 64-bit like every position of the stream layer
    int64_t next_header_pos = 0;
    int64_t remaining = 0;
    std::unique_ptr<char[]> font_name;
    uint8_t marker = 0;
    uint8_t seg_type = 0;
    bool break_pending = false; // a hexadecimal line break that found no room in its call
};

inline FontStreamState* font_state_of(Stream* stream) {
    return static_cast<FontStreamState*>(stream->class_data);
}

// Reads the segment header at next_header_pos and returns its type; a header that cannot be
// read counts as the end segment.
uint8_t font_read_segment_header(Stream* stream);
// Goes back to the header at offset 0.
uint8_t font_restart_segments(Stream* stream);
