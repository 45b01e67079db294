// The file system on Windows, as on DOS: the directory search reads the folder once over its
// UTF-16 long names, matches each with the program's own DOS wildcards (so 8.3 aliases never
// match), drops hidden, system and folder entries as the mask 0 did, and returns the matches in
// byte order of their UTF-8 names, so a folder lists as on POSIX. Device names (NUL, CON, COM1)
// are devices in every folder: an operand so named is one, and a folder's file so named is left
// out of its search like any other device. A bare drive and a path ending in a separator are no
// status, as on DOS. Every path goes to the system in its exact long-path form.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "lumidex/walk/file_system.h"
#include "lumidex/walk/paths.h"
#include "windows/wide_path.h"

namespace {

bool EndsInSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool IsBareDrive(const std::string& path) {
    return path.size() == 2 && path[1] == ':';
}

PathStatus WindowsStatus(const FileSystem*, const std::string& path) {
    if (path.empty() || EndsInSeparator(path) || IsBareDrive(path)) return PathStatus::NotFound;
    const std::wstring name = wide_path::SystemPath(path);
    if (wide_path::IsDeviceName(name)) return PathStatus::Device;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
        return PathStatus::NotFound;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return PathStatus::Directory;
    return PathStatus::RegularFile;
}

struct FindCloser {
    HANDLE find;
    ~FindCloser() { FindClose(find); }
};

// Reads the folder once and adds the long names that keep takes to the record ("." and ".."
// never). A folder that does not exist holds no match; one that cannot be read says why.
template <typename Keep>
bool CollectFolder(const std::string& folder, SearchRecord* record, Keep keep) {
    std::string all = folder;
    if (!all.empty() && !EndsInSeparator(all) && all.back() != ':') all += '\\';
    all += '*';
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileExW(wide_path::SystemPath(all).c_str(), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
            error != ERROR_INVALID_NAME && error != ERROR_DIRECTORY && error != ERROR_INVALID_DRIVE)
            FailSearch(record, std::strerror(wide_path::ErrnoOf(error)));
        return false;
    }
    FindCloser closer{find};
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::string utf8 = wide_path::Narrow(name);
        if (keep(entry, utf8)) AddSearchMatch(record, utf8);
    } while (FindNextFileW(find, &entry));
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        FailSearch(record, std::strerror(wide_path::LastErrno()));
        return false;
    }
    return true;
}

constexpr DWORD notNormal = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

bool WindowsFindFirst(const FileSystem*, const std::string& pattern, SearchRecord* record) {
    ClearSearch(record);
    PathParts parts = SplitPath(pattern);
    const std::string mask = parts.name + parts.extension;
    const auto matching_file = [&mask](const WIN32_FIND_DATAW& entry, const std::string& name) {
        return (entry.dwFileAttributes & notNormal) == 0 &&
               !wide_path::IsDeviceName(entry.cFileName) && MatchesWildcard(mask, name);
    };
    if (!CollectFolder(parts.drive + parts.directory, record, matching_file)) return false;
    SortSearchMatches(record);
    return StartSearch(record);
}

// A folder found by name, neither hidden nor a link or junction, so no loop can trap a descent.
bool IsRealFolder(const WIN32_FIND_DATAW& entry, const std::string&) {
    const DWORD attributes = entry.dwFileAttributes;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool WindowsFindFolders(const FileSystem*, const std::string& folder, SearchRecord* record) {
    ClearSearch(record);
    if (!CollectFolder(folder, record, IsRealFolder)) return false;
    return StartSearch(record);
}

int64_t WindowsFileLength(const FileSystem* fs, const std::string& path) {
    if (WindowsStatus(fs, path) != PathStatus::RegularFile) return -1;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide_path::SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                                data.nFileSizeLow);
}

// The current directory with its drive letter, of any length.
bool WindowsCurrentDirectory(const FileSystem*, std::string* path, std::string* reason) {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(needed, L'\0');
    const DWORD length = needed == 0 ? 0 : GetCurrentDirectoryW(needed, wide.data());
    if (length == 0 || length >= needed) {
        reason->assign(std::strerror(wide_path::LastErrno()));
        return false;
    }
    wide.resize(length);
    if (wide.starts_with(L"\\\\?\\UNC\\"))
        wide = L"\\\\" + wide.substr(8);
    else if (wide.starts_with(L"\\\\?\\"))
        wide = wide.substr(4);
    path->assign(wide_path::Narrow(wide));
    return true;
}

const FileSystem windowsFileSystem = {
    '\\',    WindowsStatus,      WindowsFindFirst,  WindowsCurrentDirectory,
    nullptr, WindowsFindFolders, WindowsFileLength, true};

} // namespace

const FileSystem& SystemFileSystem() {
    return windowsFileSystem;
}

namespace {

bool IsConsole(int descriptor) {
    DWORD mode;
    HANDLE stream = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return GetFileType(stream) == FILE_TYPE_CHAR && GetConsoleMode(stream, &mode);
}

} // namespace

bool StandardOutputIsTerminal() {
    return IsConsole(1);
}

bool StandardErrorIsTerminal() {
    return IsConsole(2);
}

void WriteInBinary(FILE* stream) {
    std::fflush(stream);
    if (const int fd = _fileno(stream); fd >= 0) _setmode(fd, _O_BINARY);
}
