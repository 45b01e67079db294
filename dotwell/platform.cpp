// The platform layer on POSIX: raw descriptor I/O, every step in the file's folder held open,
// statvfs in 64 bits, the guard as a hard link, the new file created exclusively and renamed over
// the job, extended attributes copied, interruptions caught, space reserved ahead of the writes,
// fsync before close.
#include "dotwell/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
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

int read_at(int fd, void* bytes, size_t length, uint64_t offset, size_t& count) {
    count = 0;
    while (count < length) {
        ssize_t n = ::pread(fd, static_cast<char*>(bytes) + count, length - count,
                            static_cast<off_t>(offset + count));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        count += static_cast<size_t>(n);
    }
    return 0;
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
    stamp.links = static_cast<uint64_t>(st.st_nlink);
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
        // A link another user planted is not followed: only one of the user's own, or of the
        // owner of the folder it stands in, as the kernel guards links in sticky folders.
        struct stat folder {};
        const std::string in = folder_part(path);
        if (::stat(in.empty() ? "." : in.c_str(), &folder) != 0) return errno;
        if (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) return EACCES;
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

int link_guard(const FilePlace& place, const char* name, const char* guard,
               const FileStamp& stamp) {
    const int folder = place.folder.fd;
    // Without AT_SYMLINK_FOLLOW: a link planted at NAME would be linked itself, and is caught
    // below.
    if (::linkat(folder, name, folder, guard, 0) != 0) return errno;
    struct stat st {};
    if (::fstatat(folder, guard, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        static_cast<uint64_t>(st.st_dev) != stamp.device ||
        static_cast<uint64_t>(st.st_ino) != stamp.inode) {
        ::unlinkat(folder, guard, 0);
        return other_file;
    }
    return 0;
}

bool link_refused(int error) {
    // EPERM: FAT and the like, or protected hard links for a file the user does not own.
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK ||
           error == ENOSYS || error == EACCES;
}

int create_exclusive(const FilePlace& place, const char* name, OwnedFd& file) {
    OwnedFd created(::openat(place.folder.fd, name,
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                             0600));
    if (created.fd < 0) return errno;
    int flags = ::fcntl(created.fd, F_GETFL);
    if (flags >= 0) ::fcntl(created.fd, F_SETFL, flags & ~O_NONBLOCK);
    file = std::move(created);
    return 0;
}

int copy_contents(int from, int to) {
    char buffer[65536];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (int error = write_all(to, buffer, static_cast<size_t>(n)); error != 0) return error;
        at += n;
    }
}

int check_entry(const FilePlace& place, const char* name, int file) {
    struct stat entry {
    }, open{};
    if (::fstatat(place.folder.fd, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (::fstat(file, &open) != 0) return errno;
    return entry.st_dev == open.st_dev && entry.st_ino == open.st_ino ? 0 : other_file;
}

void let_go_before_replace(OwnedFd&) {}

int replace_name(const FilePlace& place, const char* from, const char* to) {
    return ::renameat(place.folder.fd, from, place.folder.fd, to) == 0 ? 0 : errno;
}

int copy_extended_attributes(int from, int to, std::string& not_kept) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    std::string names(static_cast<size_t>(size), '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) return errno;
    names.resize(static_cast<size_t>(size));
    std::string value;
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        int error = 0;
        if (length >= 0) {
            value.resize(static_cast<size_t>(length));
            length = ::fgetxattr(from, name, value.data(), value.size());
        }
        if (length < 0) {
            error = errno;
        } else if (::fsetxattr(to, name, value.data(), static_cast<size_t>(length), 0) != 0) {
            error = errno;
        }
        if (error != 0) {
            if (!not_kept.empty()) not_kept += ", ";
            not_kept += std::string(name) + " (" + std::strerror(error) + ")";
        }
    }
    return 0;
}

namespace {

// What the handler needs, set before the signals are caught and read only by the handler.
constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
int interrupted_folder = -1;
const char* volatile interrupted_names[2] = {nullptr, nullptr};
std::string interrupted_warning;
struct sigaction interrupted_before[std::size(interruptions)];

void on_interruption(int) {
    for (const char* volatile& name : interrupted_names)
        if (name != nullptr) ::unlinkat(interrupted_folder, name, 0);
    if (::write(error_output, interrupted_warning.data(), interrupted_warning.size()) < 0) {
    }
    ::_exit(1);
}

sigset_t interruption_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : interruptions)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void catch_interruptions(const FilePlace& place, const std::string& warning) {
    interrupted_folder = place.folder.fd;
    interrupted_warning = warning;
    struct sigaction action {};
    action.sa_handler = on_interruption;
    action.sa_mask = interruption_set();
    for (size_t i = 0; i < std::size(interruptions); ++i)
        ::sigaction(interruptions[i], &action, &interrupted_before[i]);
}

void hold_interruptions() {
    sigset_t set = interruption_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void release_interruptions() {
    sigset_t set = interruption_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void remove_on_interruption(const char* name) {
    for (const char* volatile& slot : interrupted_names)
        if (slot == nullptr) {
            slot = name;
            return;
        }
}

void forget_on_interruption(const char* name) {
    for (const char* volatile& slot : interrupted_names)
        if (slot == name) slot = nullptr;
}

void stop_catching_interruptions() {
    for (size_t i = 0; i < std::size(interruptions); ++i)
        ::sigaction(interruptions[i], &interrupted_before[i], nullptr);
    interrupted_names[0] = nullptr;
    interrupted_names[1] = nullptr;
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

namespace {

// cachestat(2) of Linux 6.5, which the C library does not wrap yet: how many of a range's pages
// are cached, dirty or under writeback.
constexpr long cachestat_call = 451;
struct CacheRange {
    uint64_t offset;
    uint64_t length;
};
struct CacheState {
    uint64_t cached, dirty, writeback, evicted, recently_evicted;
};

} // namespace

void drop_cached(int fd, uint64_t offset, uint64_t length) {
    // Dropping a dirty page makes the kernel write it first: a file just written, which would
    // go unwritten if it is deleted soon, would then reach the disk twice. Where the kernel
    // cannot say, nothing is dropped.
    CacheRange range{offset, length};
    CacheState state{};
    if (::syscall(cachestat_call, fd, &range, &state, 0) != 0) return;
    if (state.dirty != 0 || state.writeback != 0) return;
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

int sync_file(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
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
