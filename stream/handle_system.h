// What a handle asks of the operating system, one twin for each system (handle_posix.cpp,
// handle_windows.cpp): descriptors that are small integers on both, opened for binary reading.
// Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens a regular file for reading, never waiting (a FIFO, device or folder is refused, not
// opened), and reads its first count bytes at offset 0 into into: the descriptor, or -1. *got is
// what that read gave (-1 when it failed; the caller's next read tries again), and *length the
// file's length, which a read that ends short of count gives without asking the system again.
int system_open_reading(const char* path, void* into, size_t count, int64_t* length, int64_t* got);
// The process's standard input, switched to binary reading.
int system_standard_input();
// One read of at most count bytes, at offset when offset >= 0, else from the descriptor's own
// position; the bytes read, 0 at the end, -1 on an error (retried when interrupted).
int64_t system_read(int fd, void* into, size_t count, int64_t offset);
// The descriptor's own position, or -1 where it has none (a pipe); and moving it.
int64_t system_position(int fd);
bool system_move_to(int fd, int64_t offset);
// The length of the regular file behind the descriptor, else -1.
int64_t system_regular_length(int fd);
int system_close(int fd); // 0 ok
bool system_names_regular_file(const char* path);
