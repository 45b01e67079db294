// The platform layer on Windows: files opened by their exact UTF-16 names and shared with deleters
// (the temporary file goes while it is still open), the file rewritten under the name it has on
// disk, C library descriptors over the system's handles, the file's folder held open so that it
// cannot be renamed or removed during the rewrite, free space of the volume that holds the file,
// a rename that never replaces and never crosses volumes, the read-only attribute kept, and a
// flush to disk before the temporary file goes.
#include "dotwell/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

#include "windows/wide_path.h"

namespace dotwell::platform {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The permission bits a Windows file shows, as its C library gives them.
constexpr unsigned writable_mode = 0666;
constexpr unsigned read_only_mode = 0444;

HANDLE system_handle(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The system's handle as a C library descriptor, which owns it from then on.
int descriptor_of(HANDLE handle, int flags, OwnedFd& file) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return EMFILE;
    }
    file = OwnedFd(fd);
    return 0;
}

int64_t from_file_time(const FILETIME& time, long& nanoseconds) {
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    nanoseconds = static_cast<long>(ticks % 10000000u) * 100;
    return static_cast<int64_t>(ticks / 10000000u) - 11644473600; // from 1601 to 1970
}

FileStamp stamp_of(const BY_HANDLE_FILE_INFORMATION& info) {
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.length =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modified_seconds = from_file_time(info.ftLastWriteTime, stamp.modified_nanoseconds);
    stamp.mode =
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? read_only_mode : writable_mode;
    stamp.links = info.nNumberOfLinks;
    return stamp;
}

std::wstring path_in(const FilePlace& place, const char* name) {
    return wide_path::SystemPath(place.folder_path + name);
}

// The part of PATH up to and including its last separator, or its drive, or "".
std::string folder_part(const std::string& path) {
    size_t at = path.find_last_of("/\\");
    if (at == std::string::npos && path.size() >= 2 && path[1] == ':') at = 1;
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

int open_regular_path(const std::wstring& path, OwnedFd& file, FileStamp& stamp) {
    // A device name opens the device in every folder: refused before it is opened.
    if (path.empty() || wide_path::IsDeviceName(path)) return EINVAL;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return wide_path::LastErrno();
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return EINVAL;
    }
    OwnedFd opened;
    if (int error = descriptor_of(handle, _O_RDONLY, opened); error != 0) return error;
    file = std::move(opened);
    stamp = stamp_of(info);
    return 0;
}

// The name a file has on disk, for the name it was opened by: its long name, in its own letter
// case, where the system also found it by an 8.3 alias ("BROC~AEN.PS") or in another case
// ("brochure.ps"); the name as given where the folder does not say (a name with wildcards).
std::string name_on_disk(const std::string& folder_path, const std::string& name) {
    if (name.find_first_of("*?") != std::string::npos) return name;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileExW(wide_path::SystemPath(folder_path + name).c_str(),
                                   FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return name;
    FindClose(find);
    return wide_path::Narrow(entry.cFileName);
}

} // namespace

void prepare_process() {}

int write_all(int fd, const void* bytes, size_t length) {
    auto p = static_cast<const char*>(bytes);
    while (length > 0) {
        const auto part = static_cast<unsigned>(length > (1u << 30) ? (1u << 30) : length);
        const int n = _write(fd, p, part);
        // A pipe without a reader, which the C library reports as EINVAL.
        if (n < 0 && (GetLastError() == ERROR_NO_DATA || GetLastError() == ERROR_BROKEN_PIPE))
            return EPIPE;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return 0;
}

int read_some(int fd, void* bytes, size_t length, size_t& count) {
    const int n = _read(fd, bytes, static_cast<unsigned>(length > INT_MAX ? INT_MAX : length));
    if (n < 0) return errno;
    count = static_cast<size_t>(n);
    return 0;
}

// Through the system's handle with an offset of its own; the descriptor's offset is kept.
int read_at(int fd, void* bytes, size_t length, uint64_t offset, size_t& count) {
    count = 0;
    const int64_t kept = _lseeki64(fd, 0, SEEK_CUR);
    while (count < length) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + count);
        at.OffsetHigh = static_cast<DWORD>((offset + count) >> 32);
        const size_t left = length - count;
        DWORD n = 0;
        if (!ReadFile(system_handle(fd), static_cast<char*>(bytes) + count,
                      static_cast<DWORD>(left > (1u << 30) ? (1u << 30) : left), &n, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return wide_path::LastErrno();
        }
        if (n == 0) break;
        count += n;
    }
    if (kept >= 0) _lseeki64(fd, kept, SEEK_SET);
    return 0;
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) _close(fd);
        fd = other.release();
    }
    return *this;
}

OwnedFd::~OwnedFd() {
    if (fd >= 0) _close(fd);
}

int stamp_now(int fd, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(system_handle(fd), &info)) return wide_path::LastErrno();
    stamp = stamp_of(info);
    return 0;
}

int open_regular_file(const char* name, OwnedFd& file, FileStamp& stamp) {
    return open_regular_path(wide_path::SystemPath(name), file, stamp);
}

int open_regular_file_in(const FilePlace& place, const char* name, OwnedFd& file,
                         FileStamp& stamp) {
    return open_regular_path(path_in(place, name), file, stamp);
}

int find_file_place(const char* name, const FileStamp& stamp, FilePlace& place) {
    const std::string path = name;
    FilePlace found;
    found.folder_path = folder_part(path);
    found.name = name_on_disk(found.folder_path, path.substr(found.folder_path.size()));
    // The folder is held open without sharing its deletion, so it stays where it is.
    const std::string folder = found.folder_path.empty() ? "." : found.folder_path;
    HANDLE handle = CreateFileW(wide_path::SystemPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return wide_path::LastErrno();
    if (int error = descriptor_of(handle, _O_RDONLY, found.folder); error != 0) return error;
    OwnedFd file;
    FileStamp now;
    if (int error = open_regular_file_in(found, found.name.c_str(), file, now); error != 0)
        return error;
    if (now.device != stamp.device || now.inode != stamp.inode) return ENOENT;
    place = std::move(found);
    return 0;
}

int free_bytes_in(const FilePlace& place, uint64_t& bytes) {
    // The folder with a closing separator, as the call wants a network folder.
    std::wstring folder =
        wide_path::SystemPath(place.folder_path.empty() ? "." : place.folder_path);
    if (!folder.ends_with(L'\\')) folder += L'\\';
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
        return wide_path::LastErrno();
    bytes = available.QuadPart;
    return 0;
}

// Windows files have no owner to keep here; the read-only attribute is their mode.
int keep_owner_and_mode(int fd, const FileStamp& wanted) {
    if (wanted.mode & 0222) return 0;
    FILE_BASIC_INFO info{};
    HANDLE handle = system_handle(fd);
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
        return wide_path::LastErrno();
    info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info)
               ? 0
               : wide_path::LastErrno();
}

// A length the file system keeps for the file: its allocation, or its end.
template <typename Info>
int set_file_information(int fd, FILE_INFO_BY_HANDLE_CLASS kind, LARGE_INTEGER Info::*field,
                         uint64_t length) {
    Info info{};
    (info.*field).QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(system_handle(fd), kind, &info, sizeof info)
               ? 0
               : wide_path::LastErrno();
}

int reserve_space(int fd, uint64_t length) {
    return set_file_information(fd, FileAllocationInfo, &FILE_ALLOCATION_INFO::AllocationSize,
                                length);
}

int set_length(int fd, uint64_t length) {
    return set_file_information(fd, FileEndOfFileInfo, &FILE_END_OF_FILE_INFO::EndOfFile, length);
}

// Windows writes back and drops its cache by itself; neither hint has a call here.
void start_writeback(int, uint64_t, uint64_t) {}
void drop_cached(int, uint64_t, uint64_t) {}

uint64_t read_offset(int fd) {
    const int64_t at = _lseeki64(fd, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

uint64_t file_length(int fd) {
    LARGE_INTEGER size;
    return GetFileSizeEx(system_handle(fd), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

int sync_and_close(OwnedFd& file) {
    const int fd = file.release();
    int error = FlushFileBuffers(system_handle(fd)) ? 0 : wide_path::LastErrno();
    if (_close(fd) != 0 && error == 0) error = errno;
    return error;
}

// A folder's entries are made durable with the file system's own journal; the file itself was
// flushed before it was closed.
int sync_folder(const FilePlace&, int) {
    return 0;
}

int remove_file(const FilePlace& place, const char* name) {
    const std::wstring path = path_in(place, name);
    if (DeleteFileW(path.c_str())) return 0;
    // A read-only file (the saved input of a read-only file) cannot be deleted as it is.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) &&
        DeleteFileW(path.c_str()))
        return 0;
    return wide_path::LastErrno();
}

const char* environment(const char* name) {
    return std::getenv(name);
}

std::string error_text(int error) {
    return std::strerror(error);
}

// ---- The guard, the new file beside the job and the replace (the rewrite's steps) ----------

namespace {

// Volume and file index of the entry NAME itself (a link is not followed).
bool identity_of_entry(const std::wstring& path, uint64_t& volume, uint64_t& index) {
    HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return known;
}

} // namespace

int link_guard(const FilePlace& place, const char* name, const char* guard,
               const FileStamp& stamp) {
    const std::wstring guard_path = path_in(place, guard);
    if (!CreateHardLinkW(guard_path.c_str(), path_in(place, name).c_str(), nullptr))
        return wide_path::LastErrno();
    uint64_t volume = 0, index = 0;
    if (!identity_of_entry(guard_path, volume, index) || volume != stamp.device ||
        index != stamp.inode) {
        DeleteFileW(guard_path.c_str());
        return other_file;
    }
    return 0;
}

// FAT and exFAT have no hard links; the system says so in one of these.
bool link_refused(int error) {
    return error == ENOSYS || error == EIO || error == EACCES || error == EPERM;
}

int create_exclusive(const FilePlace& place, const char* name, OwnedFd& file) {
    // CREATE_NEW fails on every existing name, a link or a device among them.
    HANDLE handle = CreateFileW(path_in(place, name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                share_all, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return wide_path::LastErrno();
    return descriptor_of(handle, _O_RDWR, file);
}

int copy_contents(int from, int to) {
    const int64_t offset = _lseeki64(from, 0, SEEK_CUR);
    if (offset < 0 || _lseeki64(from, 0, SEEK_SET) < 0) return errno;
    char buffer[65536];
    int error = 0;
    for (;;) {
        size_t count = 0;
        if ((error = read_some(from, buffer, sizeof buffer, count)) != 0 || count == 0) break;
        if ((error = write_all(to, buffer, count)) != 0) break;
    }
    if (_lseeki64(from, offset, SEEK_SET) < 0 && error == 0) error = errno;
    return error;
}

int check_entry(const FilePlace& place, const char* name, int file) {
    uint64_t volume = 0, index = 0;
    if (!identity_of_entry(path_in(place, name), volume, index)) return wide_path::LastErrno();
    FileStamp open;
    if (int error = stamp_now(file, open); error != 0) return error;
    return volume == open.device && index == open.inode ? 0 : other_file;
}

void let_go_before_replace(OwnedFd& file) {
    file = OwnedFd();
}

int replace_name(const FilePlace& place, const char* from, const char* to) {
    const std::wstring source = path_in(place, from), target = path_in(place, to);
    constexpr DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(source.c_str(), target.c_str(), flags)) return 0;
    const DWORD refused = GetLastError();
    // A read-only job cannot be replaced as it is: the attribute goes for the replace and comes
    // back if it fails (the new file has it already).
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (refused == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        if (MoveFileExW(source.c_str(), target.c_str(), flags)) return 0;
        const int error = wide_path::LastErrno();
        SetFileAttributesW(target.c_str(), attributes);
        return error;
    }
    return wide_path::ErrnoOf(refused);
}

// The security descriptor and streams of a Windows file are not copied here: the new file takes
// what its folder gives new files.
int copy_extended_attributes(int, int, std::string&) {
    return 0;
}

int sync_file(int fd) {
    return FlushFileBuffers(system_handle(fd)) ? 0 : wide_path::LastErrno();
}

// ---- Interruptions: Ctrl+C, Ctrl+Break and the console closing ------------------------------

namespace {

// The handler runs on a thread of its own; the lock is what hold and release take.
CRITICAL_SECTION interruption_lock;
bool catching = false;
std::wstring interrupted_paths[2];
std::string interrupted_warning;
FilePlace const* interrupted_place = nullptr;

BOOL WINAPI on_interruption(DWORD) {
    EnterCriticalSection(&interruption_lock);
    if (!catching) {
        LeaveCriticalSection(&interruption_lock);
        return FALSE; // the rewrite is done: the system ends the process as it would
    }
    for (const std::wstring& path : interrupted_paths)
        if (!path.empty()) DeleteFileW(path.c_str());
    write_all(error_output, interrupted_warning.data(), interrupted_warning.size());
    ExitProcess(1);
}

} // namespace

void catch_interruptions(const FilePlace& place, const std::string& warning) {
    static const bool initialised = [] {
        InitializeCriticalSection(&interruption_lock);
        return true;
    }();
    (void)initialised;
    EnterCriticalSection(&interruption_lock);
    interrupted_place = &place;
    interrupted_warning = warning;
    catching = true;
    LeaveCriticalSection(&interruption_lock);
    SetConsoleCtrlHandler(on_interruption, TRUE);
}

void hold_interruptions() {
    if (interrupted_place != nullptr) EnterCriticalSection(&interruption_lock);
}

void release_interruptions() {
    if (interrupted_place != nullptr) LeaveCriticalSection(&interruption_lock);
}

void remove_on_interruption(const char* name) {
    for (std::wstring& path : interrupted_paths)
        if (path.empty()) {
            path = path_in(*interrupted_place, name);
            return;
        }
}

void forget_on_interruption(const char* name) {
    const std::wstring gone = path_in(*interrupted_place, name);
    for (std::wstring& path : interrupted_paths)
        if (path == gone) path.clear();
}

void stop_catching_interruptions() {
    catching = false;
    interrupted_paths[0].clear();
    interrupted_paths[1].clear();
}

} // namespace dotwell::platform
