// Opens paths beyond the system's path limit by walking them in pieces with openat, and, within
// a thread's folder scope, opens each path from the deepest folder of the chain last opened.
#include "stream/open_path.h"
#include "stream/handle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

#ifdef O_PATH
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Well inside every system's limit, so each piece opens unless one of its names is too long.
constexpr std::size_t pieceLimit = 1024;

// Closes the folder descriptor it holds, unless it is the one it started from.
struct Folder {
    int start;
    int fd;
    explicit Folder(int from) : start(from), fd(from) {}
    ~Folder() {
        if (fd != start) close(fd);
    }
    void moveTo(int next) {
        if (fd != start) close(fd);
        fd = next;
    }
};

// path relative to the folder base (AT_FDCWD: the current directory), a piece at a time.
int openInPieces(int base, const std::string& path, int flags) {
    Folder folder(base);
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

int openFrom(int base, const char* path, int flags) {
    int fd = openat(base, *path == '\0' ? "." : path, flags | O_CLOEXEC);
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    return openInPieces(base, path, flags);
}

// How many bytes a and b begin with in common, of the first n: compared in blocks, so that a
// deep path's shared folders cost a memcmp.
std::size_t CommonLength(const char* a, const char* b, std::size_t n) {
    constexpr std::size_t block = 256;
    std::size_t at = 0;
    while (at + block <= n && std::memcmp(a + at, b + at, block) == 0)
        at += block;
    while (at < n && a[at] == b[at])
        ++at;
    return at;
}

// The folders last opened on the thread, each one's path a prefix of the next's: a path below
// one of them is opened from the deepest such, so a walk down a tree opens each folder from its
// parent and the kernel never walks the whole path again, however deep the tree. At most
// chainLimit descriptors are held, the deepest; a walk back above them starts afresh.
constexpr std::size_t chainLimit = 32;

// The folders a thread lends to the threads that scan their files (handle_lend_folders), by
// their paths through the last '/': written only by the lending thread while no other thread
// opens files, read by every thread that opens one.
// At most an eighth of the descriptors the process may hold, and never more than 128, so that
// lent folders never keep a file from opening under a low limit.
std::size_t LendLimit() {
    static const std::size_t limit = [] {
        struct rlimit files {};
        if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
            return std::size_t{128};
        return std::min<std::size_t>(128, static_cast<std::size_t>(files.rlim_cur / 8));
    }();
    return limit;
}
// Looked up by a part of a path, without a copy: a thread's own key string would need a
// destructor registered at its first use, which aborts where memory has run out.
struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const {
        return std::hash<std::string_view>{}(path);
    }
};
std::unordered_map<std::string, int, PathHash, std::equal_to<>> lentFolders;
thread_local bool lending = false;

// Lets go of the folder whose path is the first length bytes of path: lent where the thread
// lends and there is room, else closed.
void LetGo(const std::string& path, std::size_t length, int fd) {
    if (lending && lentFolders.size() < LendLimit()) {
        try {
            if (lentFolders.emplace(path.substr(0, length), fd).second) return;
        } catch (const std::bad_alloc&) {
        }
    }
    close(fd);
}

// The descriptor of a lent folder, whose path is the first length bytes of path; -1 for none.
int LentFolder(const char* path, std::size_t length) {
    if (lentFolders.empty()) return -1;
    const auto found = lentFolders.find(std::string_view(path, length));
    return found == lentFolders.end() ? -1 : found->second;
}

struct FolderChain {
    std::string path;                              // the deepest folder's, ending in '/'
    std::vector<std::pair<std::size_t, int>> held; // prefix lengths of path, shallow to deep

    ~FolderChain() { dropBeyond(0); }
    void dropBeyond(std::size_t count) {
        while (held.size() > count) {
            LetGo(path, held.back().first, held.back().second);
            held.pop_back();
        }
    }
    // How many held folders are folders of path (at its separators).
    std::size_t heldAbove(const char* other, std::size_t length) const {
        const std::size_t common = CommonLength(path.data(), other, std::min(length, path.size()));
        std::size_t count = held.size();
        while (count > 0 && held[count - 1].first > common)
            --count;
        return count;
    }
    // The folder to open path from and where the rest of path starts (past any more '/', which
    // would make it absolute): the deepest held folder above it; or the current directory, and
    // 0 for the whole path.
    int baseOf(const char* other, std::size_t length, std::size_t* restAt) const {
        const std::size_t count = heldAbove(other, length);
        *restAt = 0;
        if (count == 0) return AT_FDCWD;
        *restAt = held[count - 1].first;
        while (*restAt < length && other[*restAt] == '/')
            ++*restAt;
        return held[count - 1].second;
    }
    // Whether the deepest folder held is the folder path names (through its last '/').
    bool holdsDeepest(const char* folder, std::size_t length) const {
        return !held.empty() && held.back().first == length && path.size() == length &&
               std::memcmp(path.data(), folder, length) == 0;
    }
    // Takes the folder just opened at fd as the deepest, descriptor and all; where memory runs
    // short, or the folder's path is empty, it is closed and the chain let go.
    void keep(const char* folder, std::size_t length, int fd) {
        while (length > 1 && folder[length - 1] == '/')
            --length;
        dropBeyond(heldAbove(folder, length));
        try {
            if (length == 0) throw std::bad_alloc();
            held.reserve(chainLimit);
            path.assign(folder, length);
            if (path.back() != '/') path.push_back('/');
        } catch (const std::bad_alloc&) {
            close(fd);
            dropBeyond(0);
            path.clear();
            return;
        }
        if (held.size() == chainLimit) {
            LetGo(path, held.front().first, held.front().second);
            held.erase(held.begin());
        }
        held.emplace_back(path.size(), fd); // within the room reserved
    }
};

int openWhole(const char* path, int flags) {
    int fd = open(path, flags | O_CLOEXEC);
    if (fd >= 0 || errno != ENAMETOOLONG || path[0] == '\0') return fd;
    return openInPieces(AT_FDCWD, path, flags);
}

// The chain of folders opened within the thread's folder scope; its deepest is the folder of
// the last file opened, so the files of one folder are opened from it by their names.
struct FolderCache {
    FolderChain chain;
};

thread_local FolderCache* folderCache = nullptr;

// path opened from the deepest held folder above it, or whole.
int openBelow(const FolderChain& chain, const char* path, std::size_t length, int flags) {
    std::size_t restAt = 0;
    const int base = chain.baseOf(path, length, &restAt);
    return restAt > 0 ? openFrom(base, path + restAt, flags) : openWhole(path, flags);
}

// Opens path through the scope's chain, where there is one: a folder opened is kept in it, and
// the caller gets a descriptor of its own.
int openThroughChain(const char* path, int flags) {
    if (folderCache == nullptr) return openWhole(path, flags);
    FolderChain& chain = folderCache->chain;
    const std::size_t length = std::strlen(path);
    const int fd = openBelow(chain, path, length, flags);
    if (fd >= 0 && (flags & O_DIRECTORY) != 0) {
        const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (kept >= 0) chain.keep(path, length, kept);
    }
    return fd;
}

// The descriptor of the path's folder (through its last '/', nameAt bytes), held by the chain,
// opened when it is not the deepest; -1 for none.
int folderOf(FolderChain* chain, const char* path, std::size_t nameAt) {
    if (!chain->holdsDeepest(path, nameAt)) {
        if (const int lent = LentFolder(path, nameAt); lent >= 0) return lent;
        const std::string folder(path, nameAt);
        const int fd = openBelow(*chain, folder.c_str(), nameAt, folderFlags);
        if (fd < 0) return -1;
        chain->keep(folder.c_str(), nameAt, fd);
        if (!chain->holdsDeepest(path, nameAt)) return -1;
    }
    return chain->held.back().second;
}

} // namespace

int open_path(const char* path, int flags) {
    try {
        if (folderCache != nullptr) {
            const char* slash = std::strrchr(path, '/');
            if (slash != nullptr && slash[1] != '\0' && (flags & O_DIRECTORY) == 0) {
                const auto nameAt = static_cast<std::size_t>(slash - path + 1);
                const int folder = folderOf(&folderCache->chain, path, nameAt);
                if (folder >= 0) return openat(folder, slash + 1, flags | O_CLOEXEC);
            }
        }
        return openThroughChain(path, flags);
    } catch (const std::bad_alloc&) { // the pieces of a path, or the kept folder's name
        if (folderCache != nullptr) folderCache->chain.dropBeyond(0);
        errno = ENOMEM;
        return -1;
    }
}

int open_folder_to_read(const char* path, bool* kept) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK;
    *kept = false;
    if (folderCache == nullptr) return openWhole(path, flags);
    try {
        FolderChain& chain = folderCache->chain;
        const std::size_t length = std::strlen(path);
        const int fd = openBelow(chain, path, length, flags);
        if (fd < 0) return -1;
        chain.keep(path, length, fd);
        // Where the chain could not take it, it has closed it: the folder is opened afresh.
        *kept = !chain.held.empty() && chain.held.back().second == fd;
        return *kept ? fd : openWhole(path, flags);
    } catch (const std::bad_alloc&) { // the pieces of the path
        folderCache->chain.dropBeyond(0);
        errno = ENOMEM;
        return -1;
    }
}

void handle_lend_folders(bool lend) {
    lending = lend;
}

void handle_return_folders() {
    for (const auto& [path, fd] : lentFolders)
        close(fd);
    lentFolders.clear();
}

HandleFolderScope::HandleFolderScope() : owner_(folderCache == nullptr) {
    if (owner_) folderCache = new (std::nothrow) FolderCache;
}

HandleFolderScope::~HandleFolderScope() {
    if (!owner_ || folderCache == nullptr) return;
    delete folderCache;
    folderCache = nullptr;
}

int stat_path(const char* path, struct stat* info) {
    std::size_t restAt = 0;
    const int base = folderCache != nullptr
                         ? folderCache->chain.baseOf(path, std::strlen(path), &restAt)
                         : AT_FDCWD;
    const char* rest = path + restAt;
    if (restAt == 0 ? stat(path, info) == 0
                    : (*rest == '\0' ? fstat(base, info) : fstatat(base, rest, info, 0)) == 0)
        return 0;
    if (errno != ENAMETOOLONG) return -1;
    try {
#ifdef O_PATH
        int fd = openInPieces(base, rest, O_PATH);
#else
        int fd = openInPieces(base, rest, O_RDONLY | O_NONBLOCK | O_NOCTTY);
#endif
        if (fd < 0) return -1;
        int result = fstat(fd, info);
        close(fd);
        return result;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
}
