// The buffered file handle, the platform layer of the stream library and the only code of it that
// touches the operating system: read-only, with an end-of-file indicator and a one-byte push-back.
#pragma once

#include <cstdint>

// Line reads and direct block reads share the handle's one buffer, so a block read continues
// exactly where the last line read stopped.
struct Handle;

Handle* handle_open(const char* path); // for binary reading; null on failure or for a folder
Handle* handle_stdin();                // the process's standard input, binary, shared
bool handle_is_stdin(const Handle* handle);
int handle_getc(Handle* handle);             // next byte 0..255, or -1 (sets end of file)
int handle_ungetc(int byte, Handle* handle); // pushes one byte back; -1 when byte is -1
int32_t handle_read(void* buffer, int32_t size, int32_t count, Handle* handle); // elements
// Handles are read-only: a write stores nothing, returns 0 and sets the error indicator.
int32_t handle_write(const void* buffer, int32_t size, int32_t count, Handle* handle);
// At most n-1 bytes, through the first LF, then a zero byte; null at end of file or on error.
char* handle_gets(char* buffer, int32_t n, Handle* handle);
int handle_flush(Handle* handle); // nothing is ever pending to write: 0
bool handle_eof(const Handle* handle);
bool handle_error(const Handle* handle);
// Positions and lengths are 64-bit: files of 2 GiB and more are ordinary.
int handle_seek(Handle* handle, int64_t offset, int whence); // 0 ok; clears end of file
int64_t handle_tell(const Handle* handle);                   // -1 on a pipe
void handle_rewind(Handle* handle);          // to offset 0, clearing end of file and error
int64_t handle_length(const Handle* handle); // of the regular file behind it, else -1
int handle_close(Handle* handle);            // standard input is never closed; 0 ok
// The rest of a regular file from the next byte on, where the buffer already holds all of it (a
// small file once its first bytes are read): a view of those bytes in place, valid until the
// handle is read, positioned or closed, which it leaves as it stands. Null otherwise.
const unsigned char* handle_buffered_rest(const Handle* handle, int32_t* count);
bool path_names_file(const char* path); // an existing regular file (symbolic links followed)
// The system's error number of this thread's last failed handle_open, or of a failed read since:
// 0 when the path was refused as not a regular file (a folder, FIFO or device) or nothing failed.
int handle_last_failure();
// Notes, for handle_last_failure, that an open failed for want of memory above the handle (the
// stream or what it keeps of the file), so that the reason given is the system's ENOMEM.
void handle_note_out_of_memory();
// Frees the buffer a thread keeps from its last closed handle for its next one. A thread that
// opened handles calls it before it ends (the main thread need not): the buffer has no
// destructor of its own, since registering one takes memory that may not be there.
void handle_free_thread_buffer();

// While one is alive on a thread, a file opened on that thread is opened relative to its folder,
// whose descriptor is kept from one file to the next: the files of one folder then cost a lookup
// of their own name each, not of the whole path. The descriptor is closed with the scope.
struct HandleFolderScope {
    HandleFolderScope();
    ~HandleFolderScope();
    HandleFolderScope(const HandleFolderScope&) = delete;
    HandleFolderScope& operator=(const HandleFolderScope&) = delete;

  private:
    bool owner_; // false for a scope inside another on the same thread, which leaves it be
};

// Lending a walk's folders to the threads that scan its files: while a thread lends, each folder
// its folder scope lets go of stays open (up to 128, and an eighth of the descriptor limit), and a
// file opened in one of them on any thread is opened from its descriptor, so the scanning threads
// need not open the walk's folders again. handle_return_folders closes those lent. Lend, and
// return, only while no other thread opens files (between the scans of a crew); stop lending before
// they do. Nothing on Windows.
void handle_lend_folders(bool lend);
void handle_return_folders();
