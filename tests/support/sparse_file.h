// Sparse files of several gigabytes for the tests of sizes past 2 GiB: a few real bytes at the
// start and at the end, and a hole in between that takes no room on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

constexpr int64_t GiB = int64_t{1} << 30;

// Writes head at offset 0 and tail so that it ends the file at size bytes, with nothing written
// in between. False, leaving no file, when the file system refuses a file of that size or would
// store the hole as data: the caller then skips its test.
#ifdef _WIN32
// On Windows a file is sparse once it is marked so; its length is set without writing.
inline bool WriteSparseFile(const std::string& path, std::string_view head, int64_t size,
                            std::string_view tail = {}) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD unused = 0;
    const bool sparse =
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
    const auto write_at = [file](std::string_view bytes, int64_t offset) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at) &&
               written == bytes.size();
    };
    LARGE_INTEGER end;
    end.QuadPart = size;
    bool made = write_at(head, 0) && SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
                SetEndOfFile(file) && write_at(tail, size - static_cast<int64_t>(tail.size()));
    CloseHandle(file);
    DWORD high = 0;
    const DWORD low = GetCompressedFileSizeA(path.c_str(), &high);
    // A file system that takes the sparse mark keeps the hole (wine's, on a POSIX file system
    // that keeps holes, reports the whole length as the compressed size).
    made = made && (sparse || ((static_cast<int64_t>(high) << 32) | low) < 64 * 1024 * 1024);
    if (!made) DeleteFileA(path.c_str());
    return made;
}
#else
inline bool WriteSparseFile(const std::string& path, std::string_view head, int64_t size,
                            std::string_view tail = {}) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const auto tailAt = static_cast<off_t>(size - static_cast<int64_t>(tail.size()));
    struct stat status {};
    const bool made =
        pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
        ftruncate(fd, static_cast<off_t>(size)) == 0 &&
        pwrite(fd, tail.data(), tail.size(), tailAt) == static_cast<ssize_t>(tail.size()) &&
        fstat(fd, &status) == 0 && status.st_size == size &&
        static_cast<int64_t>(status.st_blocks) * 512 < 64 * 1024 * 1024;
    close(fd);
    if (!made) unlink(path.c_str());
    return made;
}
#endif

// The message of a test that cannot make its sparse files.
inline std::string NoSparseFiles(const std::string& folder) {
    return "the file system of " + folder + " keeps no sparse files of several GiB";
}
