// The file system on POSIX: the status query is stat (a FIFO, socket or device is reported as
// a device so it is never opened), and the directory search reads the folder once, keeps the
// regular files whose names match and do not begin with ".", and returns them in byte order;
// the folder search keeps the real folders (no links) whose names do not begin with ".", and
// a walk gets both from the one read.
// Paths of any length work: beyond the system's limit they are opened a piece at a time.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "lumidex/walk/file_system.h"
#include "lumidex/walk/paths.h"
#include "lumidex/walk/posix_entry_kind.h"
#include "lumidex/walk/search_record.h"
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

// Calls take(name, type) for each entry of the folder open at fd; 0, or the system's error.
template <typename Take>
int ReadEntries(int fd, Take take) {
#ifdef __linux__
    // The entries straight from the kernel: the descriptor may be the folder scope's own, which
    // a DIR stream would close.
    alignas(8) char block[32768];
    for (;;) {
        const ssize_t got = getdents64(fd, block, sizeof block);
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(block + at);
            take(entry->d_name, entry->d_type);
            at += entry->d_reclen;
        }
    }
#else
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = own < 0 ? nullptr : fdopendir(own);
    if (dir == nullptr) {
        const int error = errno;
        if (own >= 0) close(own);
        return error;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        take(entry->d_name, entry->d_type);
    }
    const int error = errno;
    closedir(dir);
    return error;
#endif
}

// Reads the folder once: the regular files whose names the mask matches into files and, where
// folders is given, the real folders into it; hidden names never. A folder that does not exist
// holds no match; one that cannot be read says why in files.
bool CollectFolder(const std::string& folder, const std::string* mask, SearchRecord* files,
                   SearchRecord* folders) {
    bool kept = false;
    const int fd = open_folder_to_read(folder.empty() ? "." : folder.c_str(), &kept);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) FailSearch(files, std::strerror(errno));
        return false;
    }
    const int error = ReadEntries(fd, [&](const char* name, unsigned char type) {
        if (name[0] == '.') return;
        const bool fileWanted = mask != nullptr && MatchesWildcard(*mask, name);
        if (!fileWanted && folders == nullptr) return;
        const EntryKind kind = KindOfEntry(fd, name, type, fileWanted);
        if (fileWanted && kind.regularFile) AddSearchMatch(files, name);
        if (folders != nullptr && kind.realFolder) AddSearchMatch(folders, name);
    });
    if (!kept) close(fd);
    if (error != 0) {
        if (folders != nullptr) ClearSearch(folders); // first: it may be the files' record
        FailSearch(files, std::strerror(error));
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
    SearchRecord* folders = record->subfolders;
    if (folders != nullptr) {
        ClearSearch(folders);
        record->subfoldersRead = true;
    }
    if (!CollectFolder(folder, &mask, record, folders)) return false;
    SortSearchMatches(record);
    return StartSearch(record);
}

bool PosixFindFolders(const FileSystem*, const std::string& folder, SearchRecord* record) {
    ClearSearch(record);
    if (!CollectFolder(folder, nullptr, record, record)) return false;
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

// From d_type where the file system gives it: a stat only where it says DT_UNKNOWN (one without
// following links, then one following a link where a file is wanted) or for a link where a
// file is wanted.
EntryKind KindOfEntry(int folder, const char* name, unsigned char type, bool fileWanted) {
    if (type == DT_REG) return {true, false};
    if (type == DT_DIR) return {false, true};
    struct stat info;
    if (type == DT_UNKNOWN) {
        if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return {false, false};
        if (S_ISDIR(info.st_mode)) return {false, true};
        if (S_ISREG(info.st_mode)) return {true, false};
        if (!S_ISLNK(info.st_mode)) return {false, false};
    } else if (type != DT_LNK) {
        return {false, false};
    }
    return {fileWanted && fstatat(folder, name, &info, 0) == 0 && S_ISREG(info.st_mode), false};
}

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
