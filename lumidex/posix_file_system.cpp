// The file system on POSIX: the status query is stat (a FIFO, socket or device is reported as
// a device so it is never opened), and the directory search reads the folder once, keeps the
// regular files whose names match and do not begin with ".", and returns them in byte order;
// the folder search keeps the real folders (no links) whose names do not begin with ".".
// Paths of any length work: beyond the system's limit they are opened a piece at a time.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "lumidex/file_system.h"
#include "lumidex/paths.h"
#include "stream/open_path.h"

namespace {

bool EndsInSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

PathStatus PosixStatus(const FileSystem*, const std::string& path) {
    struct stat info;
    if (path.empty() || EndsInSeparator(path) || stat_path(path.c_str(), &info) != 0)
        return PathStatus::NotFound;
    if (S_ISDIR(info.st_mode)) return PathStatus::Directory;
    if (S_ISREG(info.st_mode)) return PathStatus::RegularFile;
    return PathStatus::Device;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Regular file after following links; d_type spares a stat for the common case.
bool IsRegularFile(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info;
    return fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

DIR* OpenFolder(const std::string& folder) {
    int fd = open_path(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return dir;
}

// Reads the folder once and adds the names that keep takes (hidden names never) to the record.
// A folder that does not exist holds no match; one that cannot be read says why in the record.
template <typename Keep>
bool CollectFolder(const std::string& folder, SearchRecord* record, Keep keep) {
    std::unique_ptr<DIR, DirCloser> dir(OpenFolder(folder.empty() ? "." : folder));
    if (!dir) {
        if (errno != ENOENT && errno != ENOTDIR) FailSearch(record, std::strerror(errno));
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) break;
        if (entry->d_name[0] != '.' && keep(dir.get(), entry))
            AddSearchMatch(record, entry->d_name);
    }
    if (errno != 0) {
        FailSearch(record, std::strerror(errno));
        return false;
    }
    return true;
}

bool PosixFindFirst(const FileSystem*, const std::string& pattern, SearchRecord* record) {
    ClearSearch(record);
    PathParts parts = SplitPath(pattern);
    std::string mask = parts.name + parts.extension;
    std::string folder = parts.drive + parts.directory;
    // A drive letter without a directory means nothing here: there are no drives.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') return false;
    const auto matching_file = [&mask](DIR* dir, const dirent* entry) {
        return MatchesWildcard(mask, entry->d_name) && IsRegularFile(dir, entry);
    };
    if (!CollectFolder(folder, record, matching_file)) return false;
    SortSearchMatches(record);
    return StartSearch(record);
}

// A folder found by name, never through a symbolic link, so no link loop can trap a descent.
bool IsRealFolder(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_UNKNOWN) return false;
    struct stat info;
    return fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

bool PosixFindFolders(const FileSystem*, const std::string& folder, SearchRecord* record) {
    ClearSearch(record);
    if (!CollectFolder(folder, record, IsRealFolder)) return false;
    return StartSearch(record);
}

int64_t PosixFileLength(const FileSystem*, const std::string& path) {
    struct stat info;
    if (stat_path(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool PosixCurrentDirectory(const FileSystem*, std::string* path, std::string* reason) {
    // getcwd with a growing buffer: no limit on the length of the path.
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            path->assign(buffer.c_str());
            return true;
        }
        if (errno != ERANGE) {
            reason->assign(std::strerror(errno));
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

const FileSystem posixFileSystem = {
    '/',     PosixStatus,      PosixFindFirst, PosixCurrentDirectory,
    nullptr, PosixFindFolders, PosixFileLength};

} // namespace

const FileSystem& SystemFileSystem() {
    return posixFileSystem;
}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

void WriteInBinary(FILE*) {}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
