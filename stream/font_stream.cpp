// The font stream: opens a packed binary font, takes its version from the first text line,
// and owns the per-stream record until it is closed.
#include <array>
#include <cstring>
#include <new>

#include "stream/font_state.h"
#include "stream/scan_version.h"

std::atomic<int32_t> font_class_id{UNASSIGNED_CLASS};

namespace {

// The first line of the first text segment must be a font header; reads its version.
bool read_font_header(Stream* stream, FontStreamState* state) {
    int64_t data_start = stream_tell(stream);
    std::array<unsigned char, 128> line;
    int16_t size = fetch_line(line.data(), 1, static_cast<int16_t>(line.size()), stream->handle);
    constexpr int16_t prefix = 15;
    if (size < prefix || std::memcmp(line.data(), "%!PS-AdobeFont-", prefix) != 0) return false;
    if (scan_version(line.data() + prefix, size - prefix, &state->major, &state->minor) < 2)
        state->major = state->minor = -1;
    stream_seek(stream, data_start, 0);
    return true;
}

FontStreamState* own_state(Stream* stream) {
    if (stream == nullptr || stream->class_id != font_class_id) return nullptr;
    return font_state_of(stream);
}

} // namespace

Stream* font_open(const char* path) {
    if (path == nullptr) return nullptr;
    stream_class_id(&font_class_id);
    if (!path_names_file(path)) return nullptr;
    Stream* stream = stream_open(path, "rb");
    return stream != nullptr ? font_open_stream(stream) : nullptr;
}

Stream* font_open_stream(Stream* stream) {
    stream_class_id(&font_class_id);
    auto* state = new (std::nothrow) FontStreamState;
    if (state == nullptr) {
        stream_close(stream);
        handle_note_out_of_memory();
        return nullptr;
    }
    stream->class_data = state;
    font_restart_segments(stream);
    if (state->marker == 0x80 && state->seg_type == SEGMENT_ASCII) state->kind = KindPackedFont;
    if (state->kind == KindPackedFont && !read_font_header(stream, state)) {
        stream_close(stream); // no overrides yet: this closes the handle
        delete state;
        return nullptr;
    }
    stream->class_id = font_class_id;
    stream->read = font_read;
    stream->close = font_close;
    font_lookup_name(stream); // found once, cached for the life of the stream
    return stream;
}

int16_t font_close(Stream* stream) {
    FontStreamState* state = own_state(stream);
    if (state == nullptr) return -1;
    delete state;
    stream->class_data = nullptr;
    handle_close(stream->handle);
    return 0;
}

int16_t font_kind(Stream* stream) {
    FontStreamState* state = own_state(stream);
    return state != nullptr ? state->kind : -1;
}

int16_t font_major(Stream* stream) {
    FontStreamState* state = own_state(stream);
    return state != nullptr ? state->major : -1;
}

int16_t font_minor(Stream* stream) {
    FontStreamState* state = own_state(stream);
    return state != nullptr ? state->minor : -1;
}
