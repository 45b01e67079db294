// The only code of dotwell that talks to the operating system: file descriptors, free space,
// the folder of the file and the steps in it, the rename that never replaces, owner and mode,
// syncs, the environment, the file-size signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dotwell::platform {

inline constexpr int error_output = 2;
inline constexpr int standard_output = 1;

// Sets the process up before anything else: a write past the file-size limit is to fail with
// EFBIG and be reported like any other write error, not end the process by SIGXFSZ.
void prepare_process();

// Writes all bytes, retrying short writes; returns 0 or the errno of the failure.
int write_all(int fd, const void* bytes, size_t length);
// One read, retried on EINTR; returns the count, 0 at the end, or -errno.
long read_some(int fd, void* bytes, size_t length);

// Closes the descriptor when it goes; release() hands it over.
struct OwnedFd {
    int fd = -1;
    OwnedFd() = default;
    explicit OwnedFd(int f) : fd(f) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    OwnedFd(OwnedFd&& other) noexcept : fd(other.release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    ~OwnedFd();
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// What a file was when it was opened: which file, its length and last change, owner and mode.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t length = 0;
    int64_t modified_seconds = 0;
    long modified_nanoseconds = 0;
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0; // permission and set-id bits
};

// What the file is now, through an open descriptor; false when fstat fails.
bool stamp_now(int fd, FileStamp& stamp);

struct OpenedInput {
    OwnedFd file;
    FileStamp stamp;
    int error = 0; // errno, or EINVAL for something that is not a regular file
};
// Opens a regular file for reading without ever waiting on a FIFO or device.
OpenedInput open_regular_file(const char* name);

// The folder that holds a file, and the file's name there. A name that is a symbolic link leads,
// link by link, to the file it points to; the path is that file's as reached from the current
// directory (a relative link is read from its own folder), so that the rewrite, the temporary
// file and every name in a warning are in that folder.
struct FilePlace {
    OwnedFd folder;          // held for every step of the rewrite, whatever happens to the path
    std::string folder_path; // "" for the current directory, else ending in '/'
    std::string name;        // the file's name in that folder
    int error = 0;
};
// Finds where NAME leads; the file there must be the one STAMP describes (ESTALE otherwise).
FilePlace find_file_place(const char* name, const FileStamp& stamp);

// The same as open_regular_file, for a name in the folder.
OpenedInput open_regular_file_in(const FilePlace& place, const char* name);

// Free space of the folder for an unprivileged writer, 0 if it cannot be had.
uint64_t free_bytes_in(const FilePlace& place);

// Renames within the folder without replacing an existing target; returns 0 or the errno
// (EEXIST, ...).
int rename_no_replace(const FilePlace& place, const char* from, const char* to);

// Creates or empties NAME in the folder for writing, readable by its owner alone until
// keep_owner_and_mode gives it its bits; fd or -errno.
int create_for_writing(const FilePlace& place, const char* name);

// Gives the open file the owner and group of WANTED where the system allows it, then its whole
// mode; a change of owner clears the set-id bits, so the mode comes second, and a file that could
// not keep its owner or group does not get them. NOW gets what the file has afterwards. Returns 0,
// or the errno of the first change refused.
int keep_owner_and_mode(int fd, const FileStamp& wanted, FileStamp& now);

// Asks the kernel to start writing the given range back to disk now, so that a later fsync has
// less to wait for. Only a hint: failures (a pipe, an old kernel) are ignored.
void start_writeback(int fd, uint64_t offset, uint64_t length);

// Makes the file durable and closes it; returns 0 or the errno of the first failure.
int sync_and_close(int fd);

// Makes the folder's entries durable (the new file's name, the temporary file's). A folder that
// cannot be opened for reading (write and search permission alone), or whose file system cannot
// sync a folder, is made durable by syncing its whole file system through FILE, an open file
// there. Returns 0 or the errno.
int sync_folder(const FilePlace& place, int file);

// Removes NAME from the folder; returns 0 or the errno.
int remove_file(const FilePlace& place, const char* name);

// The variable's value, or null when it is not set.
const char* environment(const char* name);

std::string error_text(int error);

} // namespace dotwell::platform
