// A temporary file on Windows, in the user's temporary folder under a name of its own, deleted by
// the system when it is closed: where POSIX code keeps bytes in a memory stream. The C library's
// tmpfile() would make it in the drive's root, which a user may not write and other processes
// share names in.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace temporary_file {

// Open for reading and writing, in binary; null when none can be made.
inline FILE* Open() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"pst", 0, name) == 0)
        return nullptr;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, "w+b");
    if (stream == nullptr) _close(fd);
    return stream;
}

} // namespace temporary_file
