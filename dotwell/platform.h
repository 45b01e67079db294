// The only code of dotwell that talks to the operating system: descriptors, the file's folder and
// every step in it, free space, owner and mode, syncs, the environment, the file-size signal.
//
// Every function that can fail returns 0 or the positive errno of the failure; what it opens or
// finds comes out through its last parameters, which hold it only after a 0. The few that cannot
// fail (prepare_process, start_writeback, environment, error_text) return a value or nothing.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dotwell::platform {

inline constexpr int error_output = 2;

// The result where a name turns out to be another file than the one meant (ESTALE, which not
// every system defines).
#ifdef ESTALE
inline constexpr int other_file = ESTALE;
#else
inline constexpr int other_file = 116;
#endif
inline constexpr int standard_output = 1;

// Sets the process up before anything else: a write past the file-size limit is to fail with
// EFBIG and be reported like any other write error, not end the process by SIGXFSZ.
void prepare_process();

// Writes all bytes, retrying short writes.
int write_all(int fd, const void* bytes, size_t length);
// One read, retried on EINTR; COUNT is 0 at the end.
int read_some(int fd, void* bytes, size_t length, size_t& count);
// Reads up to LENGTH bytes from OFFSET on, as many as there are (short only at the end), without
// moving the descriptor's offset. Another thread may read the descriptor meanwhile only where
// reads_at_in_parallel holds (Windows moves the offset and puts it back).
#ifdef _WIN32
inline constexpr bool reads_at_in_parallel = false;
#else
inline constexpr bool reads_at_in_parallel = true;
#endif
int read_at(int fd, void* bytes, size_t length, uint64_t offset, size_t& count);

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
    unsigned mode = 0;  // permission and set-id bits
    uint64_t links = 1; // names the file has
};

// What the file is now, through an open descriptor.
int stamp_now(int fd, FileStamp& stamp);

// Opens a regular file for reading without ever waiting on a FIFO or device; EINVAL for anything
// that is not a regular file.
int open_regular_file(const char* name, OwnedFd& file, FileStamp& stamp);

// The folder that holds a file, and the file's name there. A name that is a symbolic link leads,
// link by link, to the file it points to; the path is that file's as reached from the current
// directory (a relative link is read from its own folder), so that the rewrite, the temporary
// file and every name in a warning are in that folder. A link is followed only where it belongs
// to the user or to the owner of its folder (EACCES otherwise): one that another user planted in
// a folder anyone may write is never followed.
struct FilePlace {
    OwnedFd folder;          // held for every step of the rewrite, whatever happens to the path
    std::string folder_path; // "" for the current directory, else ending in '/'
    std::string name;        // the file's name in that folder
};
// Finds where NAME leads; the file there must be the one STAMP describes (ESTALE otherwise).
int find_file_place(const char* name, const FileStamp& stamp, FilePlace& place);

// The same as open_regular_file, for a name in the folder.
int open_regular_file_in(const FilePlace& place, const char* name, OwnedFd& file, FileStamp& stamp);

// Free space of the folder for an unprivileged writer.
int free_bytes_in(const FilePlace& place, uint64_t& bytes);

// Makes GUARD a second name of the file NAME in the folder, never replacing an existing name
// (EEXIST then) and never following a link. NAME must still be the file STAMP describes: if it
// is not, the guard is removed again and the result is other_file. Where the file system has no
// hard links, or refuses this one, the result is one that link_refused tells.
int link_guard(const FilePlace& place, const char* name, const char* guard, const FileStamp& stamp);
bool link_refused(int error);

// Creates NAME in the folder for writing, readable by its owner alone: never an existing name,
// never through a link, never waiting on a FIFO (EEXIST for any of them).
int create_exclusive(const FilePlace& place, const char* name, OwnedFd& file);

// Copies the whole of FROM, from its start and without moving its offset, to the end of TO.
int copy_contents(int from, int to);

// 0 when NAME in the folder is the file open as FILE, other_file when it is another.
int check_entry(const FilePlace& place, const char* name, int file);

// Lets go of the file a replace_name will put aside, where the system cannot replace an open
// file (Windows: the descriptor is closed); elsewhere it stays open.
void let_go_before_replace(OwnedFd& file);

// Puts FROM in place of TO in one step: TO names the old file or the new one, never neither.
// Whatever TO was (a link, a FIFO), it is replaced, never followed.
int replace_name(const FilePlace& place, const char* from, const char* to);

// Copies every extended attribute of FROM that the system lets the program read and set (the
// access and default ACLs among them) to TO. NOT_KEPT gets, for each one that could not be set,
// "NAME (REASON)", separated by ", "; the result is the errno of reading the list, or 0.
int copy_extended_attributes(int from, int to, std::string& not_kept);

// Interruptions (SIGINT, SIGTERM, SIGHUP, SIGPIPE) while a rewrite has files of its own in the
// folder: the handler removes the names given to remove_on_interruption, writes WARNING to the
// error output and ends the process with status 1. Between hold and release they wait, so that
// a name is made and registered, or removed and forgotten, as one step.
void catch_interruptions(const FilePlace& place, const std::string& warning);
void hold_interruptions();
void release_interruptions();
void remove_on_interruption(const char* name); // at most two names, kept as given
void forget_on_interruption(const char* name);
// The signals act as before catch_interruptions; call while they are held.
void stop_catching_interruptions();

// Gives the open file the owner and group of WANTED where the system allows it, then its whole
// mode; a change of owner clears the set-id bits, so the mode comes second, and a file that could
// not keep its owner or group does not get them. The errno is that of the first change refused;
// stamp_now tells what the file has then.
int keep_owner_and_mode(int fd, const FileStamp& wanted);

// Reserves LENGTH bytes of disk for the file from its start without changing its length, so that
// the writes find their blocks allocated; blocks past the end are given back by set_length. The
// errno where the file system cannot (EOPNOTSUPP) or the disk is too full; nothing is written.
int reserve_space(int fd, uint64_t length);

// Sets the file's length; blocks reserved past it are given back.
int set_length(int fd, uint64_t length);

// Asks the kernel to start writing the given range back to disk now, so that a later fsync has
// less to wait for. Only a hint: failures (a pipe, an old kernel) are ignored.
void start_writeback(int fd, uint64_t offset, uint64_t length);

// Asks the kernel to drop the file's cached pages in the given range: the copied pages of the
// input, which would otherwise all be freed at once when its last name goes. Only a hint, and
// only for a range without dirty pages (a file just written), which the kernel would write to
// the disk first; failures are ignored.
void drop_cached(int fd, uint64_t offset, uint64_t length);

// The file offset of a descriptor (how far a reader has come), and the length of its file; 0
// where they cannot be had.
uint64_t read_offset(int fd);
uint64_t file_length(int fd);

// Makes the file's contents durable.
int sync_file(int fd);

// Makes the file durable and closes it, whatever fails; the errno is the first failure's.
int sync_and_close(OwnedFd& file);

// Makes the folder's entries durable (the new file's name, the temporary file's). A folder that
// cannot be opened for reading (write and search permission alone), or whose file system cannot
// sync a folder, is made durable by syncing its whole file system through FILE, an open file
// there.
int sync_folder(const FilePlace& place, int file);

// Removes NAME from the folder.
int remove_file(const FilePlace& place, const char* name);

// The variable's value, or null when it is not set.
const char* environment(const char* name);

std::string error_text(int error);

} // namespace dotwell::platform
