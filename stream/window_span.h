// The span of the mapped windows through which the bulk line scan reads a large file, for the
// code and the tests that place lines on the windows' edges.
#pragma once

#include <cstdint>

// The bulk scan maps windows of this span at multiples of it in the file, once its buffer is
// spent where at least the minimum is left (less is read). Windows of 2 MiB take a third of the
// page faults of 512 KiB ones, and the scan of a large file half the time; larger ones gain
// nothing more. Every byte of a window counts in the program's resident memory while mapped.
// Windows win even over a file just written, which the page cache holds in small pieces and
// which therefore takes three times the page faults: reading such a file into the handle's reused
// buffer instead took 1.1-1.25x the time of wc -l in every state, where the windows take
// 0.8-1.0x. Mapping each window with its pages in place (MAP_POPULATE) took 1.17x the time of
// plain windows over a file just written; a sequential hint on them, 1.00x in either state; a
// doubled read-ahead for the file (POSIX_FADV_SEQUENTIAL) and windows of huge pages, the same as
// plain windows from the disk. A thread that mapped the next windows with their pages in place
// while the scan read the current one (and unmapped those it left) took the scan's page faults
// off it, but not reliably its time: over a file just written 0.73-0.84x of wc -l in some hours
// against 0.86-0.91x without it, 1.0-1.15x in others, as the machine placed the two threads;
// from the disk and once read in, never better than without it. Asking for the next windows ahead
// (POSIX_FADV_WILLNEED, MADV_WILLNEED) took 1.6x and 2.3x from the disk: from the disk the
// windows read the file as fast as cat does.
constexpr int64_t file_window_span = 2 * 1024 * 1024;
constexpr int64_t file_window_minimum = 256 * 1024;
