// The system calls of a handle on POSIX: descriptors opened without blocking, a file's first read
// made as it opens and the descriptor checked where that read leaves it open, positioned reads,
// paths of any length through open_path.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stream/handle_system.h"
#include "stream/open_path.h"

int system_open_reading(const char* path, void* into, size_t count, int64_t* length, int64_t* got) {
    // Never waits: a FIFO or device put in the file's place opens at once and is refused by
    // what the descriptor turns out to be; a regular file that would block on read (a kernel
    // log) stays non-blocking, so such a read fails instead of waiting. A folder is not a file
    // to read, as on DOS.
    const int fd = open_path(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    // A read that ends short has met the end of what it read: the whole of a small file, in one
    // call and with no status query. A folder, FIFO or socket fails that read; a device stands
    // in a folder's listing only while the folder changes under the walk, and one that gives
    // more than count bytes is refused below. Only a read that filled count, or failed, asks.
    *got = system_read(fd, into, count, 0);
    if (*got >= 0 && static_cast<size_t>(*got) < count) {
        *length = *got;
        return fd;
    }
    struct stat status;
    const bool known = fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        // errno says why: a folder is one, anything else not a regular file (0).
        const int reason = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
        close(fd);
        errno = reason;
        return -1;
    }
    *length = status.st_size;
    return fd;
}

int system_standard_input() {
    return STDIN_FILENO;
}

int64_t system_read(int fd, void* into, size_t count, int64_t offset) {
    ssize_t got;
    do {
        got = offset >= 0 ? pread(fd, into, count, offset) : read(fd, into, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

int64_t system_position(int fd) {
    return lseek(fd, 0, SEEK_CUR);
}

bool system_move_to(int fd, int64_t offset) {
    return lseek(fd, offset, SEEK_SET) >= 0;
}

int64_t system_regular_length(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return status.st_size;
}

int system_close(int fd) {
    return close(fd);
}

bool system_names_regular_file(const char* path) {
    struct stat status;
    return stat_path(path, &status) == 0 && S_ISREG(status.st_mode);
}
