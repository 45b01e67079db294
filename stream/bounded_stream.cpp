// The bounded stream class: its slots read lines and bytes of the outer stream's handle and
// count them off the stretch, so nothing past its end is ever delivered.
#include "stream/bounded_stream.h"

#include <cstdio>
#include <new>

std::atomic<int32_t> bounded_class_id{UNASSIGNED_CLASS};

namespace {

struct BoundedState {
    int64_t length; // of the stretch, as far as the file holds it
    int64_t left;   // bytes of it not yet delivered
};

BoundedState* state_of(Stream* stream) {
    if (stream == nullptr || stream->class_id != bounded_class_id) return nullptr;
    return static_cast<BoundedState*>(stream->class_data);
}

} // namespace

Stream* bounded_open(Stream* outer, int64_t start, int64_t length) {
    if (outer == nullptr || outer->handle == nullptr || start < 0 || length < 0) return nullptr;
    const int64_t file_length = handle_length(outer->handle);
    if (file_length >= 0) {
        if (start > file_length) start = file_length;
        if (length > file_length - start) length = file_length - start;
    }
    if (handle_seek(outer->handle, start, SEEK_SET) != 0) return nullptr;
    auto* state = new (std::nothrow) BoundedState{length, length};
    Stream* stream = state != nullptr ? stream_create() : nullptr;
    if (stream == nullptr) {
        delete state;
        return nullptr;
    }
    stream->handle = outer->handle;
    stream->class_id = stream_class_id(&bounded_class_id);
    stream->class_data = state;
    stream->read = bounded_read;
    stream->tell = bounded_tell;
    stream->length = bounded_length;
    stream->close = bounded_close;
    return stream;
}

int16_t bounded_read(void* buffer, int16_t size, int16_t count, Stream* stream) {
    BoundedState* state = state_of(stream);
    if (state == nullptr || state->left <= 0 || count <= 0) return -1;
    // fetch_line fills capacity - 1 bytes and then the second byte of a line ending: a capacity
    // of one past the bytes left may deliver one byte too many, which is given back.
    const bool near_end = state->left < count;
    const auto capacity = static_cast<int16_t>(near_end ? state->left + 1 : count);
    int16_t got = fetch_line(buffer, size, capacity, stream->handle);
    if (got > state->left) {
        handle_seek(stream->handle, handle_tell(stream->handle) - 1, SEEK_SET);
        got = static_cast<int16_t>(state->left);
    }
    if (got > 0) state->left -= got;
    return got;
}

int32_t bounded_read_bytes(void* buffer, int32_t count, Stream* stream) {
    BoundedState* state = state_of(stream);
    if (state == nullptr || state->left <= 0 || count <= 0) return 0;
    const auto want = static_cast<int32_t>(state->left < count ? state->left : count);
    const int32_t got = handle_read(buffer, 1, want, stream->handle);
    if (got > 0) state->left -= got;
    return got;
}

int64_t bounded_tell(Stream* stream) {
    const BoundedState* state = state_of(stream);
    return state != nullptr ? state->length - state->left : -1;
}

int64_t bounded_length(Stream* stream) {
    const BoundedState* state = state_of(stream);
    return state != nullptr ? state->length : -1;
}

// The handle is the outer stream's: only the stretch's own record goes.
int16_t bounded_close(Stream* stream) {
    BoundedState* state = state_of(stream);
    if (state == nullptr) return -1;
    delete state;
    stream->class_data = nullptr;
    stream->handle = nullptr;
    return 0;
}
