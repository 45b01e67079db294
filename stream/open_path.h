// Opening a path of any length on POSIX: where the system refuses a path as too long, it is
// opened a few components at a time, each step relative to the folder the last one opened.
// Shared by the platform layers of the stream library and of the lumidex front end.
#pragma once

#include <sys/stat.h>

// open(2) with O_CLOEXEC added; the descriptor, or -1 with errno set. Symbolic links and ".."
// resolve as the kernel would resolve the whole path.
int open_path(const char* path, int flags);

// Opens a folder to read its entries (O_RDONLY | O_DIRECTORY | O_NONBLOCK); the descriptor, or
// -1 with errno set. Within the thread's folder scope the scope takes the descriptor itself as
// the deepest folder of its chain, so the files then opened in the folder start from it, and
// *kept is set: the caller reads it without closing it, and before it opens another path on
// the thread. Otherwise the caller closes it.
int open_folder_to_read(const char* path, bool* kept);

// stat(2) of a path of any length, symbolic links followed; 0, or -1 with errno set.
int stat_path(const char* path, struct stat* info);
