// Opens paths beyond the system's path limit by walking them in pieces with openat.
#include "stream/open_path.h"
#include "stream/handle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>

namespace {

#ifdef O_PATH
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Well inside every system's limit, so each piece opens unless one of its names is too long.
constexpr std::size_t pieceLimit = 1024;

// Closes the folder descriptor it holds, unless that is the current directory.
struct Folder {
    int fd = AT_FDCWD;
    ~Folder() {
        if (fd != AT_FDCWD) close(fd);
    }
    void moveTo(int next) {
        if (fd != AT_FDCWD) close(fd);
        fd = next;
    }
};

int openInPieces(const std::string& path, int flags) {
    Folder folder;
    std::size_t at = 0;
    if (path[0] == '/') {
        int root = open("/", folderFlags);
        if (root < 0) return -1;
        folder.moveTo(root);
        at = path.find_first_not_of('/');
        if (at == std::string::npos) return openat(folder.fd, ".", flags | O_CLOEXEC);
    }
    for (;;) {
        // The next piece: whole names, up to the limit or the last name of the path.
        std::size_t end = at;
        while (end < path.size()) {
            std::size_t slash = path.find('/', end);
            std::size_t next = slash == std::string::npos ? path.size() : slash + 1;
            if (end > at && next - at > pieceLimit) break;
            end = next;
        }
        std::string piece = path.substr(at, end - at);
        if (end >= path.size()) return openat(folder.fd, piece.c_str(), flags | O_CLOEXEC);
        int next = openat(folder.fd, piece.c_str(), folderFlags);
        if (next < 0) return -1;
        folder.moveTo(next);
        at = end;
    }
}

int openWhole(const char* path, int flags) {
    int fd = open(path, flags | O_CLOEXEC);
    if (fd >= 0 || errno != ENAMETOOLONG || path[0] == '\0') return fd;
    return openInPieces(path, flags);
}

// The folder of the last file opened within the thread's folder scope, and its descriptor
// (-1 when it could not be opened, so its files are opened by their whole path).
struct FolderCache {
    std::string folder; // through its last '/'
    int fd = -1;
    void forget() {
        if (fd >= 0) close(fd);
        fd = -1;
        folder.clear();
    }
};

thread_local FolderCache* folderCache = nullptr;

// The descriptor of the path's folder, opened when it is not the one kept; -1 for none.
int folderOf(FolderCache* cache, const char* path, std::size_t nameAt) {
    if (cache->folder.size() != nameAt || cache->folder.compare(0, nameAt, path, nameAt) != 0) {
        cache->forget();
        cache->folder.assign(path, nameAt);
        cache->fd = openWhole(cache->folder.c_str(), folderFlags);
    }
    return cache->fd;
}

} // namespace

int open_path(const char* path, int flags) {
    try {
        if (folderCache != nullptr) {
            const char* slash = std::strrchr(path, '/');
            if (slash != nullptr && slash[1] != '\0') {
                const auto nameAt = static_cast<std::size_t>(slash - path + 1);
                const int folder = folderOf(folderCache, path, nameAt);
                if (folder >= 0) return openat(folder, slash + 1, flags | O_CLOEXEC);
            }
        }
        return openWhole(path, flags);
    } catch (const std::bad_alloc&) { // the pieces of a path, or the kept folder's name
        if (folderCache != nullptr) folderCache->forget();
        errno = ENOMEM;
        return -1;
    }
}

HandleFolderScope::HandleFolderScope() : owner_(folderCache == nullptr) {
    if (owner_) folderCache = new (std::nothrow) FolderCache;
}

HandleFolderScope::~HandleFolderScope() {
    if (!owner_ || folderCache == nullptr) return;
    folderCache->forget();
    delete folderCache;
    folderCache = nullptr;
}

int stat_path(const char* path, struct stat* info) {
    if (stat(path, info) == 0) return 0;
    if (errno != ENAMETOOLONG) return -1;
#ifdef O_PATH
    int fd = openInPieces(path, O_PATH);
#else
    int fd = openInPieces(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
#endif
    if (fd < 0) return -1;
    int result = fstat(fd, info);
    close(fd);
    return result;
}
