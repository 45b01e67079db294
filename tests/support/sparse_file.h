// Sparse files of several gigabytes for the tests of sizes past 2 GiB: a few real bytes at the
// start and at the end, and a hole in between that takes no room on disk.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

constexpr int64_t GiB = int64_t{1} << 30;

// Writes head at offset 0 and tail so that it ends the file at size bytes, with nothing written
// in between. False, leaving no file, when the file system refuses a file of that size or would
// store the hole as data: the caller then skips its test.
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

// The message of a test that cannot make its sparse files.
inline std::string NoSparseFiles(const std::string& folder) {
    return "the file system of " + folder + " keeps no sparse files of several GiB";
}
