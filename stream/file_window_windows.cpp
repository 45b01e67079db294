// Mapped windows on Windows: none. The bulk line scan then reads the file through the handle's
// own buffer, the path it takes for standard input and small files, so no guard is needed.
#include "stream/file_window.h"

bool window_map(FileWindow* window, int, int64_t, int64_t, int64_t) {
    window_unmap(window);
    return false;
}

void window_unmap(FileWindow* window) {
    window->bytes = nullptr;
    window->size = 0;
}

void window_guard_begin(const FileWindow*) {}

int64_t window_guard_end() {
    return -1;
}
