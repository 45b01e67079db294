// The thread that maps a large file's next windows while the bulk scan reads the current one, so
// that the scan finds their pages in place: it takes the page faults, waits for the disk and
// unmaps the windows the scan has left. Part of the platform layer (POSIX); internal to the
// library.
#pragma once

#include <cstdint>

struct WindowAhead;

// A mapping of the file bytes [offset, offset + size) for reading, or null where the system
// refuses; and its release.
const unsigned char* map_file_bytes(int fd, int64_t offset, int64_t size);
void unmap_file_bytes(const unsigned char* bytes, int64_t size);

// Starts the thread, which maps windows of span bytes (cut at length) at next and every
// file_window_span after it. Null where no thread can be had: the scan then maps its own.
WindowAhead* ahead_start(int fd, int64_t next, int64_t span, int64_t length);
// The window at offset, waited for: its bytes, or null where the thread was asked for others,
// met a truncation or was refused (the caller maps it). From then on the thread prepares the
// windows after offset.
const unsigned char* ahead_take(WindowAhead* ahead, int64_t offset, int64_t* size);
// Hands a window the scan has left to the thread to unmap.
void ahead_leave(WindowAhead* ahead, const unsigned char* bytes, int64_t size);
// Stops and joins the thread, every window it holds unmapped.
void ahead_end(WindowAhead* ahead);
