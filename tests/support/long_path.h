// Making folders and files at paths of any length. On POSIX the paths are used as they are; on
// Windows a long absolute path takes the "\\?\" prefix, without which the system stops at 260
// characters.
#pragma once

#include <filesystem>
#include <string_view>

#include "support/text.h"

#ifdef _WIN32
#include <windows.h>

inline std::filesystem::path LongPath(const std::filesystem::path& path) {
    const std::wstring full = std::filesystem::absolute(path).lexically_normal().wstring();
    return full.starts_with(L"\\\\?\\") ? full : L"\\\\?\\" + full;
}

// Each folder of the path from the first missing one on.
inline void CreateFolders(const std::filesystem::path& path) {
    const std::filesystem::path full = std::filesystem::absolute(path).lexically_normal();
    std::filesystem::path at;
    for (const std::filesystem::path& part : full) {
        at /= part;
        if (at.native().size() > 3) CreateDirectoryW(LongPath(at).c_str(), nullptr);
    }
}

inline void WriteLongFile(const std::filesystem::path& path, std::string_view bytes) {
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}
#else
inline void CreateFolders(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
}

inline void WriteLongFile(const std::filesystem::path& path, std::string_view bytes) {
    WriteWholeFile(path, bytes);
}
#endif
