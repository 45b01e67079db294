// The platform layer of the stream library: a read-only buffered handle on a POSIX file
// descriptor. It is the only code of the library that talks to the operating system.
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "stream/handle_buffer.h"
#include "stream/open_path.h"

namespace {

bool attach_buffer(Handle* handle) {
    if (handle->data == nullptr)
        handle->data =
            new (std::nothrow) unsigned char[1 + HANDLE_BUFFER_SIZE + HANDLE_BUFFER_SLACK]();
    return handle->data != nullptr;
}

void note_position(Handle* handle) {
    off_t offset = lseek(handle->fd, 0, SEEK_CUR);
    handle->seekable = offset >= 0;
    handle->data_start = offset >= 0 ? offset : 0;
}

// Drops the buffered bytes; the descriptor's own position is then data_start.
void discard_buffer(Handle* handle) {
    handle->data_start += handle->end - 1;
    handle->pos = handle->end = 1;
    handle->altered = false;
}

ssize_t read_fd(int fd, void* into, size_t size) {
    ssize_t got;
    do {
        got = read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Reads into the caller's buffer, bypassing ours; only when ours is empty.
int64_t read_direct(Handle* handle, unsigned char* into, int64_t size) {
    discard_buffer(handle);
    ssize_t got = read_fd(handle->fd, into, static_cast<size_t>(size > INT_MAX ? INT_MAX : size));
    if (got > 0)
        handle->data_start += got;
    else if (got == 0)
        handle->at_eof = true;
    else
        handle->failed = true;
    return got > 0 ? got : 0;
}

int64_t file_size(const Handle* handle) {
    struct stat status;
    if (fstat(handle->fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return status.st_size;
}

} // namespace

bool handle_refill(Handle* handle) {
    if (handle->at_eof) return false;
    discard_buffer(handle);
    ssize_t got = read_fd(handle->fd, handle->data + 1, HANDLE_BUFFER_SIZE);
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

Handle* handle_open(const char* path) {
    if (path == nullptr) return nullptr;
    Handle* handle = new (std::nothrow) Handle;
    if (handle == nullptr || !attach_buffer(handle)) {
        delete handle;
        return nullptr;
    }
    // Never waits: a FIFO or device put in the file's place opens at once and is refused by
    // what the descriptor turns out to be; a regular file that would block on read (a kernel
    // log) stays non-blocking, so such a read fails instead of waiting. A folder is not a file
    // to read, as on DOS.
    handle->fd = open_path(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat status;
    if (handle->fd >= 0 && (fstat(handle->fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(handle->fd);
        handle->fd = -1;
    }
    if (handle->fd < 0) {
        delete[] handle->data;
        delete handle;
        return nullptr;
    }
    note_position(handle);
    return handle;
}

Handle* handle_stdin() {
    static Handle standard_input;
    if (standard_input.data == nullptr) {
        if (!attach_buffer(&standard_input)) return nullptr;
        standard_input.fd = STDIN_FILENO;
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
    else if (whence == 2 && file_size(handle) >= 0)
        base = file_size(handle);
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
        if (lseek(handle->fd, target, SEEK_SET) < 0) return -1;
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

int64_t handle_length(const Handle* handle) {
    return file_size(handle);
}

int handle_close(Handle* handle) {
    if (handle == nullptr) return -1;
    if (handle->is_stdin) return 0;
    int result = close(handle->fd);
    delete[] handle->data;
    delete handle;
    return result == 0 ? 0 : -1;
}

int handle_flush(Handle*) {
    return 0;
}

bool path_names_file(const char* path) {
    struct stat status;
    return path != nullptr && stat_path(path, &status) == 0 && S_ISREG(status.st_mode);
}
