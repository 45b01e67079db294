// Reading a font stream: text segments line by line, binary segments as lines of 32 bytes in
// lowercase hexadecimal, each line ended by CR LF.
#include "stream/font_state.h"

namespace {

struct Output {
    unsigned char* out;
    int32_t room;
    int32_t total = 0;

    void put(unsigned char byte) {
        out[total++] = byte;
        room -= 1;
    }
    void put_break() {
        put('\r');
        put('\n');
    }
};

bool in_data_segment(const FontStreamState* state) {
    return state->marker == 0x80 &&
           (state->seg_type == SEGMENT_ASCII || state->seg_type == SEGMENT_BINARY);
}

// Delivers bytes of the current segment until a text line ends, the data runs out or the room
// does. A hexadecimal pair is never split, and a line break without room waits for the next
// call, so no more than the room is stored and no data byte is lost. True at a line end.
bool deliver_segment(FontStreamState* state, Handle* handle, Output& output, int32_t& column) {
    static constexpr char digits[] = "0123456789abcdef";
    while (state->remaining > 0 && output.room > 0) {
        bool binary = state->seg_type == SEGMENT_BINARY;
        if (binary && output.room < 2) return false;
        int byte = handle_getc(handle);
        if (byte < 0) { // a truncated segment ends here
            state->remaining = 0;
            return false;
        }
        state->remaining -= 1;
        if (!binary) {
            output.put(static_cast<unsigned char>(byte));
            if (byte == '\r' || byte == '\n') return true;
            continue;
        }
        output.put(static_cast<unsigned char>(digits[byte >> 4]));
        output.put(static_cast<unsigned char>(digits[byte & 0xF]));
        if (++column == 32) {
            column = 0;
            if (output.room >= 2)
                output.put_break();
            else
                state->break_pending = true;
        }
    }
    return false;
}

} // namespace

int16_t font_read(void* buffer, int16_t, int16_t count, Stream* stream) {
    if (stream == nullptr || stream->class_id != font_class_id) return -1;
    FontStreamState* state = font_state_of(stream);
    if (state->kind != KindPackedFont) // not a packed font after all: plain text lines
        return fetch_line(buffer, 1, count, stream->handle);
    Output output{static_cast<unsigned char*>(buffer), count};
    int32_t column = 0;
    if (state->break_pending && output.room >= 2) {
        output.put_break();
        state->break_pending = false;
    }
    if (state->remaining <= 0) font_read_segment_header(stream);
    while (output.room >= 2 && in_data_segment(state)) {
        if (state->remaining <= 0) font_read_segment_header(stream);
        if (deliver_segment(state, stream->handle, output, column))
            return static_cast<int16_t>(output.total);
        if (output.room > 2 && state->seg_type == SEGMENT_BINARY)
            output.put_break(); // the binary data has run out
    }
    return static_cast<int16_t>(output.total);
}
