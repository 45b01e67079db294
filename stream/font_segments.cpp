// Walks the segments of a packed binary font: each header is a 0x80 marker, a type byte and,
// for text and binary segments, a little-endian 32-bit data length.
#include "stream/byte_values.h"
#include "stream/font_state.h"

namespace {

uint8_t end_segment(FontStreamState* state, uint8_t type) {
    state->seg_type = type;
    state->remaining = 0;
    return type;
}

} // namespace

uint8_t font_read_segment_header(Stream* stream) {
    FontStreamState* state = font_state_of(stream);
    Handle* handle = stream->handle;
    state->header_pos = state->next_header_pos;
    state->marker = 0;
    if (handle_seek(handle, state->header_pos, 0) != 0) return end_segment(state, SEGMENT_END);
    int marker = handle_getc(handle);
    state->marker = marker < 0 ? 0 : static_cast<uint8_t>(marker);
    if (marker != 0x80) return end_segment(state, SEGMENT_END);
    int type = handle_getc(handle);
    if (type < 0) return end_segment(state, SEGMENT_END);
    if (type != SEGMENT_ASCII && type != SEGMENT_BINARY)
        return end_segment(state, static_cast<uint8_t>(type));
    unsigned char stored[4];
    if (handle_read(stored, 1, 4, handle) != 4) return end_segment(state, SEGMENT_END);
    const uint32_t length = little_endian_32(stored);
    state->seg_type = static_cast<uint8_t>(type);
    // A length beyond the end of the file simply runs into that end.
    state->remaining = length;
    state->next_header_pos = handle_tell(handle) + length;
    return state->seg_type;
}

uint8_t font_restart_segments(Stream* stream) {
    FontStreamState* state = font_state_of(stream);
    state->header_pos = state->next_header_pos = 0;
    return font_read_segment_header(stream);
}
