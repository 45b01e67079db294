// POSIX form of the services dotwell needs: raw descriptor I/O, statvfs in 64 bits, renameat2
// with RENAME_NOREPLACE (link + unlink where the file system lacks it), fsync before close.
#include "dotwell/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace dotwell::platform {

void prepare_process() {
    ::signal(SIGXFSZ, SIG_IGN);
}

int write_all(int fd, const void* bytes, size_t length) {
    auto p = static_cast<const char*>(bytes);
    while (length > 0) {
        ssize_t n = ::write(fd, p, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return 0;
}

long read_some(int fd, void* bytes, size_t length) {
    for (;;) {
        ssize_t n = ::read(fd, bytes, length);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -errno;
    }
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.release();
    }
    return *this;
}

OwnedFd::~OwnedFd() {
    if (fd >= 0) ::close(fd);
}

OpenedInput open_regular_file(const char* name) {
    OpenedInput result;
    // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; it is dropped again below.
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    result.file = OwnedFd(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
        result.file = OwnedFd();
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = EINVAL;
        result.file = OwnedFd();
        return result;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    result.length = static_cast<int64_t>(st.st_size);
    result.mode = static_cast<unsigned>(st.st_mode) & 0777u;
    return result;
}

uint64_t free_bytes_here() {
    struct statvfs vfs {};
    if (::statvfs(".", &vfs) != 0) return 0;
    return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
}

int rename_no_replace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    // The file system cannot rename without replacing: a hard link fails on an existing target.
    if (::link(from, to) != 0) return errno;
    if (::unlink(from) != 0) {
        error = errno;
        ::unlink(to);
        return error;
    }
    return 0;
}

int create_for_writing(const char* name, unsigned mode) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return -errno;
    // open() applied the umask; the new file is to carry the input's bits exactly.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

void start_writeback(int fd, uint64_t offset, uint64_t length) {
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
}

int sync_and_close(int fd) {
    int error = 0;
    if (::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int remove_file(const char* name) {
    return ::unlink(name) == 0 ? 0 : errno;
}

const char* environment(const char* name) {
    return std::getenv(name);
}

std::string error_text(int error) {
    return std::strerror(error);
}

} // namespace dotwell::platform
