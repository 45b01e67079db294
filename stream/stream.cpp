// The Stream record: class identities, construction, and the operations that call a class's
// override when its slot is set and act on the handle otherwise.
#include <cstring>
#include <new>

#include "stream/stream.h"

namespace {
std::atomic<int32_t> last_class_id{0};
} // namespace

int32_t stream_new_class_id() {
    return ++last_class_id;
}

int32_t stream_class_id(std::atomic<int32_t>* slot) {
    int32_t id = slot->load(std::memory_order_acquire);
    if (id != UNASSIGNED_CLASS) return id;
    const int32_t fresh = stream_new_class_id();
    // A thread that lost the race takes the winner's id; its own is never used.
    return slot->compare_exchange_strong(id, fresh, std::memory_order_acq_rel) ? fresh : id;
}

Stream* stream_create() {
    return new (std::nothrow)
        Stream{nullptr, NO_CLASS, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Handles are read-only: a mode that asks for writing cannot be served.
Stream* stream_open(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr || mode[0] != 'r' || std::strchr(mode, '+') != nullptr)
        return nullptr;
    Stream* stream = stream_create();
    if (stream == nullptr) {
        handle_note_out_of_memory();
        return nullptr;
    }
    stream->handle = handle_open(path);
    if (stream->handle == nullptr) {
        delete stream;
        return nullptr;
    }
    return stream;
}

int16_t stream_read(void* buffer, int16_t size, int16_t count, Stream* stream) {
    if (stream == nullptr) return -1;
    if (stream->read != nullptr) return stream->read(buffer, size, count, stream);
    if (stream->handle == nullptr) return -1;
    return static_cast<int16_t>(handle_read(buffer, size, count, stream->handle));
}

char* stream_gets(char* buffer, int16_t n, Stream* stream) {
    if (stream == nullptr) return nullptr;
    if (stream->gets != nullptr) return stream->gets(buffer, n, stream);
    if (stream->handle == nullptr) return nullptr;
    return handle_gets(buffer, n, stream->handle);
}

int16_t stream_write(const void* buffer, int16_t size, int16_t count, Stream* stream) {
    if (stream == nullptr) return -1;
    if (stream->write != nullptr) return stream->write(buffer, size, count, stream);
    if (stream->handle == nullptr) return -1;
    return static_cast<int16_t>(handle_write(buffer, size, count, stream->handle));
}

int16_t stream_seek(Stream* stream, int64_t offset, int16_t whence) {
    if (stream == nullptr || stream->handle == nullptr) return -1;
    return static_cast<int16_t>(handle_seek(stream->handle, offset, whence));
}

int64_t stream_length(Stream* stream) {
    if (stream == nullptr) // callers must not pass one; a guard costs nothing
        return -1;
    if (stream->length != nullptr) return stream->length(stream);
    if (stream->handle == nullptr) return -1;
    return handle_length(stream->handle);
}

int64_t stream_tell(Stream* stream) {
    if (stream == nullptr) return -1;
    if (stream->tell != nullptr) return stream->tell(stream);
    if (stream->handle == nullptr) return -1;
    return handle_tell(stream->handle);
}

int16_t stream_flush(Stream* stream) {
    if (stream == nullptr || stream->handle == nullptr) return -1;
    return static_cast<int16_t>(handle_flush(stream->handle));
}

// The override owns the handle and the class data; only the record itself is released here.
int16_t stream_close(Stream* stream) {
    if (stream == nullptr) return -1;
    int16_t result;
    if (stream->close != nullptr)
        result = stream->close(stream);
    else if (stream->handle == nullptr)
        result = -1;
    else
        result = static_cast<int16_t>(handle_close(stream->handle));
    delete stream;
    return result;
}
