// The system calls of a handle on Windows: files opened by their UTF-16 names in binary, shared
// with writers and deleters as on POSIX, checked to be disk files before a byte is read (a
// device, pipe or folder is refused, never waited on), and read at named offsets.
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "stream/handle.h"
#include "stream/handle_system.h"
#include "windows/wide_path.h"

namespace {

HANDLE SystemHandle(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A disk file that is no folder: the one kind of file a handle reads by name.
bool IsRegularDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

namespace {

int OpenRegular(const char* path, int64_t* length) {
    const std::wstring name = wide_path::SystemPath(path);
    // A device name opens the device in every folder: refused before it is opened.
    errno = 0; // why it fails, where it does: 0 for what is not a regular file
    if (name.empty() || wide_path::IsDeviceName(name)) return -1;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(name.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        errno = folder ? EISDIR : wide_path::ErrnoOf(error);
        return -1;
    }
    LARGE_INTEGER size;
    if (!IsRegularDiskFile(file) || !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        errno = 0;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return -1;
    }
    *length = size.QuadPart;
    return fd;
}

} // namespace

// The file is checked before its first read: a pipe or device could make a read wait.
int system_open_reading(const char* path, void* into, size_t count, int64_t* length, int64_t* got) {
    const int fd = OpenRegular(path, length);
    if (fd >= 0) *got = system_read(fd, into, count, 0);
    return fd;
}

int system_standard_input() {
    // Standard output and error are buffered on every stream: what they hold shows before a
    // read may wait for input.
    std::fflush(nullptr);
    _setmode(0, _O_BINARY);
    return 0;
}

int64_t system_read(int fd, void* into, size_t count, int64_t offset) {
    const auto wanted = static_cast<unsigned>(count > INT_MAX ? INT_MAX : count);
    if (offset < 0) return _read(fd, into, wanted); // a pipe or console too
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD got = 0;
    if (ReadFile(SystemHandle(fd), into, wanted, &got, &at)) return got;
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

int64_t system_position(int fd) {
    if (GetFileType(SystemHandle(fd)) != FILE_TYPE_DISK) return -1;
    return _lseeki64(fd, 0, SEEK_CUR);
}

bool system_move_to(int fd, int64_t offset) {
    return GetFileType(SystemHandle(fd)) == FILE_TYPE_DISK && _lseeki64(fd, offset, SEEK_SET) >= 0;
}

int64_t system_regular_length(int fd) {
    HANDLE file = SystemHandle(fd);
    LARGE_INTEGER size;
    if (!IsRegularDiskFile(file) || !GetFileSizeEx(file, &size)) return -1;
    return size.QuadPart;
}

int system_close(int fd) {
    return _close(fd);
}

bool system_names_regular_file(const char* path) {
    const std::wstring name = wide_path::SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    return !name.empty() && !wide_path::IsDeviceName(name) &&
           GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Every file opens by its whole path here: a folder scope changes nothing.
HandleFolderScope::HandleFolderScope() : owner_(false) {}

HandleFolderScope::~HandleFolderScope() = default;

// Nothing is lent where nothing is kept.
void handle_lend_folders(bool) {}

void handle_return_folders() {}
