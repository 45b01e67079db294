// Mapped windows of a large regular file, through which the bulk line scan reads without copying,
// and the guard that keeps a file truncated while mapped from killing the program: a fault on a
// page past the file's new end is turned into zeros and reported, and the scan reads the rest
// with read(), which then meets the end. Part of the platform layer; internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>

// The bulk scan maps windows of this span at multiples of it in the file, once its buffer is
// spent where at least the minimum is left (less is read). Windows of 2 MiB take a third of the
// page faults of 512 KiB ones, and the scan of a large file half the time; larger ones gain
// nothing more. Every byte of a window counts in the program's resident memory while mapped.
// Windows win even over a file just written, which the page cache holds in small pieces and
// which therefore takes three times the page faults: reading such a file into the handle's reused
// buffer instead took 1.1-1.25x the time of wc -l in every state, where the windows take
// 0.8-1.0x. Mapping each window with its pages in place (MAP_POPULATE) took 1.17x the time of
// plain windows over a file just written; a sequential hint on them, 1.00x in either state.
constexpr int64_t file_window_span = 2 * 1024 * 1024;
constexpr int64_t file_window_minimum = 256 * 1024;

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
