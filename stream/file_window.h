// Mapped windows of a large regular file, through which the bulk line scan reads without copying,
// and the guard that keeps a file truncated while mapped from killing the program: a fault on a
// page past the file's new end is turned into zeros and reported, and the scan reads the rest
// with read(), which then meets the end. Part of the platform layer; internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream/window_span.h"

struct FileWindow {
    const unsigned char* bytes = nullptr; // the file's bytes from offset on
    int64_t offset = 0;                   // a multiple of the page size
    int64_t size = 0;                     // bytes mapped from offset
    bool refused = false; // a map failed or met a truncation: the file is read from now on
};

// Maps the window over the file bytes [offset rounded down to a page, offset + span), or to
// length (the file's length when it was opened) where that comes first; the window mapped before
// is released. False, with nothing mapped, when the system refuses.
bool window_map(FileWindow* window, int fd, int64_t offset, int64_t span, int64_t length);
void window_unmap(FileWindow* window);

// Between the two calls the thread's reads of the window are guarded: a fault on a page that the
// file no longer holds maps zeros there, and window_guard_end reports the file offset of the
// first such page, or -1 when all went well. The bytes read from that page on are not the file's.
void window_guard_begin(const FileWindow* window);
int64_t window_guard_end();
