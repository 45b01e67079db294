// The platform layer of the stream library: a read-only buffered handle on a file descriptor.
// The system calls themselves are in the twins of handle_system.h (POSIX, Windows), with the
// mapped windows of file_window.cpp and the folder walk of open_path.cpp.
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "stream/handle_buffer.h"
#include "stream/handle_system.h"

namespace {

constexpr size_t buffer_bytes = 1 + HANDLE_BUFFER_SIZE + HANDLE_BUFFER_SLACK;

// A handle and its buffer set aside by the thread's last closed handle, so that opening file
// after file allocates and zeroes none. One per thread: scans on different threads never share
// one. A plain pointer, so that no thread-exit destructor is registered (which allocates, and
// aborts the process when memory has run out): see handle_free_thread_buffer.
struct SpareHandle {
    Handle* handle = nullptr;
};
thread_local SpareHandle spare_handle;

// Why this thread's last open or read failed, for the reason a caller gives with its own error.
thread_local int last_failure = 0;

// A handle as new, with a buffer; null when memory runs out.
Handle* take_handle() {
    Handle* handle = spare_handle.handle;
    spare_handle.handle = nullptr;
    if (handle != nullptr) {
        unsigned char* data = handle->data;
        *handle = Handle{};
        handle->data = data;
        return handle;
    }
    handle = new (std::nothrow) Handle;
    if (handle == nullptr) return nullptr;
    handle->data = new (std::nothrow) unsigned char[buffer_bytes]();
    if (handle->data == nullptr) {
        delete handle;
        return nullptr;
    }
    return handle;
}

void give_back_handle(Handle* handle) {
    if (spare_handle.handle == nullptr) {
        spare_handle.handle = handle;
        return;
    }
    delete[] handle->data;
    delete handle;
}

} // namespace

void handle_free_thread_buffer() {
    if (spare_handle.handle != nullptr) delete[] spare_handle.handle->data;
    delete spare_handle.handle;
    spare_handle.handle = nullptr;
}

namespace {

void note_position(Handle* handle) {
    const int64_t offset = system_position(handle->fd);
    handle->seekable = offset >= 0;
    handle->data_start = offset >= 0 ? offset : 0;
}

// Drops the buffered bytes; the next byte to read is then at data_start.
void discard_buffer(Handle* handle) {
    handle->data_start += handle->end - 1;
    handle->pos = handle->end = 1;
    handle->altered = false;
}

// Reads from data_start on: at that offset for a positioned file, from the descriptor's own
// position otherwise. Never past the known length, so a file that grows while it is read is
// read to the length it had when it was opened.
int64_t read_at_start(Handle* handle, void* into, int64_t size) {
    const int64_t known = handle_known_length(handle);
    if (known >= 0) size = known - handle->data_start < size ? known - handle->data_start : size;
    if (size <= 0) return 0;
    const auto count = static_cast<size_t>(size > INT_MAX ? INT_MAX : size);
    const int64_t got =
        system_read(handle->fd, into, count, handle->positioned ? handle->data_start : -1);
    if (got < 0) last_failure = errno;
    return got;
}

// Reads into the caller's buffer, bypassing ours; only when ours is empty.
int64_t read_direct(Handle* handle, unsigned char* into, int64_t size) {
    discard_buffer(handle);
    const int64_t got = read_at_start(handle, into, size);
    if (got > 0)
        handle->data_start += got;
    else if (got == 0)
        handle->at_eof = true;
    else
        handle->failed = true;
    return got > 0 ? got : 0;
}

} // namespace

bool handle_refill(Handle* handle) {
    if (handle->at_eof) return false;
    discard_buffer(handle);
    const int64_t got = read_at_start(handle, handle->data + 1, HANDLE_BUFFER_SIZE);
    if (got > 0) {
        handle->end = 1 + static_cast<int32_t>(got);
        return true;
    }
    if (got == 0)
        handle->at_eof = true;
    else
        handle->failed = true;
    return false;
}

void handle_move_past_buffer(Handle* handle, int64_t offset) {
    handle->data_start = offset;
    handle->pos = handle->end = 1;
    handle->altered = false;
}

// A file opened here is read at named offsets from 0 on: no seek to learn where it starts. Its
// first buffer is read as it opens, and its length, known then, tells the last read that it was
// last: a small file costs one read.
Handle* handle_open(const char* path) {
    if (path == nullptr) return nullptr;
    last_failure = 0;
    Handle* handle = take_handle();
    if (handle == nullptr) {
        last_failure = ENOMEM;
        return nullptr;
    }
    int64_t length = -1;
    int64_t got = -1;
    const int fd = system_open_reading(path, handle->data + 1, HANDLE_BUFFER_SIZE, &length, &got);
    if (fd < 0) {
        last_failure = errno; // before the handle goes back, which may free
        give_back_handle(handle);
        return nullptr;
    }
    handle->fd = fd;
    handle->seekable = true;
    handle->positioned = true;
    handle->size_at_open = length;
    if (got > 0) handle->end = 1 + static_cast<int32_t>(got);
    return handle;
}

Handle* handle_stdin() {
    static Handle standard_input;
    if (standard_input.data == nullptr) {
        standard_input.data = new (std::nothrow) unsigned char[buffer_bytes]();
        if (standard_input.data == nullptr) return nullptr;
        standard_input.fd = system_standard_input();
        standard_input.is_stdin = true;
        note_position(&standard_input);
    }
    return &standard_input;
}

bool handle_is_stdin(const Handle* handle) {
    return handle != nullptr && handle->is_stdin;
}

int handle_getc(Handle* handle) {
    if (handle->pos == handle->end && !handle_refill(handle)) return -1;
    return handle->data[handle->pos++];
}

int handle_ungetc(int byte, Handle* handle) {
    if (byte == -1 || handle->pos == 0) return -1;
    auto value = static_cast<unsigned char>(byte);
    handle->pos -= 1;
    if (handle->pos > 0 && handle->data[handle->pos] != value) handle->altered = true;
    handle->data[handle->pos] = value;
    handle->at_eof = false;
    return value;
}

int32_t handle_read(void* buffer, int32_t size, int32_t count, Handle* handle) {
    if (size <= 0 || count <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    int64_t wanted = static_cast<int64_t>(size) * count;
    int64_t got = 0;
    while (got < wanted) {
        int32_t buffered = handle->end - handle->pos;
        if (buffered > 0) {
            int64_t n = wanted - got < buffered ? wanted - got : buffered;
            std::memcpy(out + got, handle->data + handle->pos, static_cast<size_t>(n));
            handle->pos += static_cast<int32_t>(n);
            got += n;
        } else if (handle->at_eof) {
            break;
        } else if (wanted - got >= HANDLE_BUFFER_SIZE) {
            int64_t n = read_direct(handle, out + got, wanted - got);
            if (n == 0) break;
            got += n;
        } else if (!handle_refill(handle)) {
            break;
        }
    }
    return static_cast<int32_t>(got / size);
}

int32_t handle_write(const void*, int32_t, int32_t, Handle* handle) {
    handle->failed = true; // the handle was opened for reading only
    return 0;
}

char* handle_gets(char* buffer, int32_t n, Handle* handle) {
    if (n <= 0) return nullptr;
    int32_t stored = 0;
    while (stored < n - 1) {
        if (handle->pos == handle->end && !handle_refill(handle)) {
            if (!handle->at_eof) return nullptr; // a read error, as the runtime reports it
            break;
        }
        int32_t buffered = handle->end - handle->pos;
        int32_t take = n - 1 - stored < buffered ? n - 1 - stored : buffered;
        const unsigned char* from = handle->data + handle->pos;
        const void* newline = std::memchr(from, '\n', static_cast<size_t>(take));
        if (newline != nullptr)
            take = static_cast<int32_t>(static_cast<const unsigned char*>(newline) - from) + 1;
        std::memcpy(buffer + stored, from, static_cast<size_t>(take));
        handle->pos += take;
        stored += take;
        if (newline != nullptr) break;
    }
    if (stored == 0 && n > 1) return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

bool handle_eof(const Handle* handle) {
    return handle->at_eof;
}

bool handle_error(const Handle* handle) {
    return handle->failed;
}

int handle_seek(Handle* handle, int64_t offset, int whence) {
    if (!handle->seekable) return -1;
    int64_t base;
    if (whence == 0)
        base = 0;
    else if (whence == 1)
        base = handle->data_start + handle->pos - 1;
    else if (whence == 2 && handle_length(handle) >= 0)
        base = handle_length(handle);
    else
        return -1;
    // An offset that no file could reach fails rather than overflow.
    if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base < INT64_MIN - offset))
        return -1;
    const int64_t target = base + offset;
    if (target < 0) return -1;
    if (!handle->altered && target >= handle->data_start &&
        target <= handle->data_start + handle->end - 1) {
        handle->pos = 1 + static_cast<int32_t>(target - handle->data_start);
    } else {
        if (!handle->positioned && !system_move_to(handle->fd, target)) return -1;
        handle->data_start = target;
        handle->pos = handle->end = 1;
        handle->altered = false;
    }
    handle->at_eof = false;
    return 0;
}

int64_t handle_tell(const Handle* handle) {
    int64_t position = handle->data_start + handle->pos - 1;
    return handle->seekable && position >= 0 ? position : -1;
}

void handle_rewind(Handle* handle) {
    handle_seek(handle, 0, 0);
    handle->at_eof = false;
    handle->failed = false;
}

// A positioned file keeps the length it had when it was opened, as its reads do.
int64_t handle_length(const Handle* handle) {
    return handle->positioned ? handle->size_at_open : system_regular_length(handle->fd);
}

int handle_close(Handle* handle) {
    if (handle == nullptr) return -1;
    if (handle->is_stdin) return 0;
    window_unmap(&handle->window);
    const int result = system_close(handle->fd);
    give_back_handle(handle);
    return result == 0 ? 0 : -1;
}

const unsigned char* handle_buffered_rest(const Handle* handle, int32_t* count) {
    const int64_t known = handle_known_length(handle);
    if (known < 0 || handle->altered || handle->data_start + handle->end - 1 != known)
        return nullptr;
    *count = handle->end - handle->pos;
    return handle->data + handle->pos;
}

int handle_flush(Handle*) {
    return 0;
}

bool path_names_file(const char* path) {
    return path != nullptr && system_names_regular_file(path);
}

void handle_note_out_of_memory() {
    last_failure = ENOMEM;
}

int handle_last_failure() {
    return last_failure;
}
