// The platform layer on POSIX: raw descriptor I/O, every step in the file's folder held open,
// statvfs in 64 bits, a rename that never replaces (link + unlink as fallback), space reserved
// ahead of the writes, fsync before close.
#include "dotwell/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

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

int read_some(int fd, void* bytes, size_t length, size_t& count) {
    for (;;) {
        ssize_t n = ::read(fd, bytes, length);
        if (n >= 0) {
            count = static_cast<size_t>(n);
            return 0;
        }
        if (errno != EINTR) return errno;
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

namespace {

FileStamp stamp_of(const struct stat& st) {
    FileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.length = static_cast<int64_t>(st.st_size);
    stamp.modified_seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.modified_nanoseconds = st.st_mtim.tv_nsec;
    stamp.owner = static_cast<unsigned>(st.st_uid);
    stamp.group = static_cast<unsigned>(st.st_gid);
    stamp.mode = static_cast<unsigned>(st.st_mode) & 07777u;
    return stamp;
}

int open_regular_file_at(int folder, const char* name, OwnedFd& file, FileStamp& stamp) {
    // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; it is dropped again below.
    OwnedFd opened(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (opened.fd < 0) return errno;
    struct stat st {};
    if (::fstat(opened.fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    int flags = ::fcntl(opened.fd, F_GETFL);
    if (flags >= 0) ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK);
    file = std::move(opened);
    stamp = stamp_of(st);
    return 0;
}

// The part of PATH up to and including its last '/', or "" when it has none.
std::string folder_part(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int stamp_now(int fd, FileStamp& stamp) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    stamp = stamp_of(st);
    return 0;
}

int open_regular_file(const char* name, OwnedFd& file, FileStamp& stamp) {
    return open_regular_file_at(AT_FDCWD, name, file, stamp);
}

int open_regular_file_in(const FilePlace& place, const char* name, OwnedFd& file,
                         FileStamp& stamp) {
    return open_regular_file_at(place.folder.fd, name, file, stamp);
}

int find_file_place(const char* name, const FileStamp& stamp, FilePlace& place) {
    std::string path = name;
    // A link's target is read from the link's own folder: that folder's path as given, then the
    // target, lets the kernel resolve it as it does the link (".." after a linked folder too).
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno;
        if (!S_ISLNK(st.st_mode)) break;
        if (links == 40) return ELOOP;
        std::string target(PATH_MAX, '\0'); // the longest target the kernel would follow
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;
        target.resize(static_cast<size_t>(n));
        path = target.starts_with('/') ? target : folder_part(path) + target;
    }
    FilePlace found;
    found.folder_path = folder_part(path);
    found.name = path.substr(found.folder_path.size());
    const char* folder = found.folder_path.empty() ? "." : found.folder_path.c_str();
    found.folder = OwnedFd(::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (found.folder.fd < 0) return errno;
    struct stat st {};
    if (::fstatat(found.folder.fd, found.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (static_cast<uint64_t>(st.st_dev) != stamp.device ||
        static_cast<uint64_t>(st.st_ino) != stamp.inode)
        return ESTALE; // the links led elsewhere than the open did
    place = std::move(found);
    return 0;
}

int free_bytes_in(const FilePlace& place, uint64_t& bytes) {
    struct statvfs vfs {};
    if (::fstatvfs(place.folder.fd, &vfs) != 0) return errno;
    bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    return 0;
}

int rename_no_replace(const FilePlace& place, const char* from, const char* to) {
    const int folder = place.folder.fd;
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
    int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    // The file system cannot rename without replacing: a hard link fails on an existing target.
    if (::linkat(folder, from, folder, to, 0) != 0) return errno;
    if (::unlinkat(folder, from, 0) != 0) {
        error = errno;
        ::unlinkat(folder, to, 0);
        return error;
    }
    return 0;
}

int create_for_writing(const FilePlace& place, const char* name, OwnedFd& file) {
    int fd = ::openat(place.folder.fd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    file = OwnedFd(fd);
    return 0;
}

int keep_owner_and_mode(int fd, const FileStamp& wanted) {
    int refused = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    const auto owner = static_cast<uid_t>(wanted.owner);
    const auto group = static_cast<gid_t>(wanted.group);
    if (st.st_uid != owner || st.st_gid != group) {
        if (::fchown(fd, owner, group) != 0) {
            refused = errno;
            // A user may still give the file a group of its own; if not, the group stays too.
            if (st.st_gid != group && ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
            }
        }
        if (::fstat(fd, &st) != 0) return errno;
    }
    unsigned mode = wanted.mode;
    if (st.st_uid != owner || st.st_gid != group) mode &= ~static_cast<unsigned>(S_ISUID | S_ISGID);
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 && refused == 0) refused = errno;
    if (::fstat(fd, &st) != 0) return errno;
    // fchmod drops a set-group-ID bit silently for a group the user is not in.
    if (refused == 0 && stamp_of(st).mode != mode) refused = EPERM;
    return refused;
}

int reserve_space(int fd, uint64_t length) {
    // fallocate itself, not posix_fallocate, which writes zeros where the file system cannot.
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int set_length(int fd, uint64_t length) {
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

void start_writeback(int fd, uint64_t offset, uint64_t length) {
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
}

void drop_cached(int fd, uint64_t offset, uint64_t length) {
    ::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                    POSIX_FADV_DONTNEED);
}

uint64_t read_offset(int fd) {
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

uint64_t file_length(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

int sync_and_close(OwnedFd& file) {
    const int fd = file.release();
    int error = 0;
    if (::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int sync_folder(const FilePlace& place, int file) {
    // The held descriptor is O_PATH, which fsync refuses: the folder is opened again to read.
    int fd = ::openat(place.folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) error = errno;
        ::close(fd);
    }
    if (error == EACCES || error == EPERM || error == EINVAL || error == ENOTSUP)
        error = ::syncfs(file) == 0 ? 0 : errno;
    return error;
}

int remove_file(const FilePlace& place, const char* name) {
    return ::unlinkat(place.folder.fd, name, 0) == 0 ? 0 : errno;
}

const char* environment(const char* name) {
    return std::getenv(name);
}

std::string error_text(int error) {
    return std::strerror(error);
}

} // namespace dotwell::platform
