// Paths on Windows for the platform layers of both programs (inline, so dotwell links nothing of
// the other libraries): UTF-8 inside, UTF-16 at the system, the long-path prefix where a path
// would pass the old limit, DOS device names, and Win32 errors as the C library's errno values.
#pragma once

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <windows.h>

namespace wide_path {

inline std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

inline std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// The name a path ends in, without the folders before it.
inline std::wstring_view LastName(std::wstring_view path) {
    const size_t at = path.find_last_of(L"\\/:");
    return at == std::wstring_view::npos ? path : path.substr(at + 1);
}

// A name that Windows takes for a character device in every folder: CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, in any case, also with an extension or trailing blanks ("nul.ps").
inline bool IsDeviceName(std::wstring_view path) {
    while (!path.empty() && path.back() == L':')
        path.remove_suffix(1);
    std::wstring_view name = LastName(path);
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ')
        name.remove_suffix(1);
    if (name.size() == 6 && (name == L"CONIN$" || name == L"conin$")) return true;
    if (name.size() == 7 && (name == L"CONOUT$" || name == L"conout$")) return true;
    if (name.size() != 3 && name.size() != 4) return false;
    std::wstring upper(name);
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL") return true;
    return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

// What the system gives as the absolute form of a start (".", "X:", "\\"): a folder without
// the long-path prefix; empty when it cannot.
inline std::wstring FullPathOf(const wchar_t* start) {
    const DWORD needed = GetFullPathNameW(start, 0, nullptr, nullptr);
    std::wstring full(needed, L'\0');
    const DWORD length = needed == 0 ? 0 : GetFullPathNameW(start, needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length);
    if (full.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + full.substr(8);
    if (full.starts_with(L"\\\\?\\")) return full.substr(4);
    return full;
}

// How much of an absolute path is its root: "C:\" or "\\server\share\".
inline size_t RootLength(std::wstring_view full) {
    if (!full.starts_with(L"\\\\")) return full.size() < 3 ? full.size() : 3;
    const size_t server_end = full.find(L'\\', 2);
    const size_t share_end =
        server_end == std::wstring_view::npos ? server_end : full.find(L'\\', server_end + 1);
    return share_end == std::wstring_view::npos ? full.size() : share_end + 1;
}

// Adds the names of a relative path to an absolute one that ends in a separator, as the system
// would: "." stays, ".." goes back one name but never above the root; every other name is kept
// exactly, trailing dots and blanks included.
inline void AppendNames(std::wstring& path, size_t root, std::wstring_view relative) {
    while (!relative.empty()) {
        const size_t end = relative.find(L'\\');
        const std::wstring_view name = relative.substr(0, end);
        relative = end == std::wstring_view::npos ? std::wstring_view() : relative.substr(end + 1);
        if (name.empty() || name == L".") continue;
        if (name != L"..") {
            path.append(name);
            path += L'\\';
        } else if (path.size() > root) {
            path.pop_back();
            path.resize(std::max(root, path.find_last_of(L'\\') + 1));
        }
    }
}

// The path to hand to the system: its absolute form behind the "\\?\" prefix, so that the
// system opens exactly the name written ("a.ps." is never "a.ps", "CON.ps" in a folder is no
// device) and no length limit applies. The absolute form is made here, not by GetFullPathNameW,
// which drops trailing dots and blanks and turns device names into devices. A path that ends in
// a separator keeps one.
inline std::wstring SystemPath(std::string_view path) {
    std::wstring wide = Widen(path);
    if (wide.empty() || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    const bool drive = wide.size() >= 2 && wide[1] == L':';
    std::wstring full;
    size_t rest = 0; // where the names relative to full begin
    if (wide.starts_with(L"\\\\") || (drive && wide.size() >= 3 && wide[2] == L'\\')) {
        rest = RootLength(wide); // the path's own root
        full = wide.substr(0, rest);
    } else if (drive) {
        const wchar_t start[] = {wide[0], L':', L'\0'}; // the drive's current folder
        full = FullPathOf(start);
        rest = 2;
    } else {
        full = FullPathOf(wide.starts_with(L'\\') ? L"\\" : L"."); // the current root or folder
    }
    if (full.empty()) return wide;
    if (!full.ends_with(L'\\')) full += L'\\';
    const size_t root = RootLength(full);
    AppendNames(full, root, std::wstring_view(wide).substr(rest));
    if (!wide.ends_with(L'\\') && full.size() > root) full.pop_back();
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The errno value that the C library gives for a Win32 error, so that reasons read the same as
// on POSIX ("Permission denied").
inline int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_SUPPORTED:
        return ENOSYS;
    default:
        return EIO;
    }
}

inline int LastErrno() {
    return ErrnoOf(GetLastError());
}

} // namespace wide_path
