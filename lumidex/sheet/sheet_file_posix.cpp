// The job sheet written whole on POSIX: a new file created exclusively beside it (no planted
// link followed), written, synced and renamed over the sheet's name.
#include "lumidex/sheet/sheet_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes the sheet to a new file beside its target and renames it into place only once the write,
// the sync and the close have succeeded. WriteAll repeats write, which may take fewer bytes than
// asked. On failure the target is left as it was and the new file is removed.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

bool WriteSheetFile(const std::string& path, const std::string& bytes, std::string* reason) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another number; other errors would recur.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    // Saved at once, since close and unlink may change errno.
    int error = errno;
    // close can still report a failed write.
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (written) error = errno;
    unlink(temporary.c_str());
    *reason = std::strerror(error);
    return false;
}
