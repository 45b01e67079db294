// The job sheet written whole on Windows: a new file created beside it (CREATE_NEW), written,
// flushed and moved over the sheet's name in one step.
#include "lumidex/sheet/sheet_file.h"

#include <cstring>

#include "windows/wide_path.h"

// Writes the sheet to a new file beside its target and moves it into place only once its bytes are
// written and flushed. On failure the new file is deleted and the system's reason returned.
bool WriteSheetFile(const std::string& path, const std::string& bytes, std::string* reason) {
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = wide_path::SystemPath(path + "." + std::to_string(GetCurrentProcessId()) + "-" +
                                          std::to_string(attempt) + ".tmp");
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken leads to the next number; another error ends the attempts.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        *reason = std::strerror(wide_path::LastErrno());
        return false;
    }
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        // Pieces of at most 1 MiB keep the count within a DWORD whatever the sheet's size.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD wrote = 0;
        written = WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) && wrote > 0;
        done += wrote;
    }
    written = written && FlushFileBuffers(file);
    // The error is read before CloseHandle can replace it.
    int error = written ? 0 : wide_path::LastErrno();
    // The file was opened without sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (written && MoveFileExW(temporary.c_str(), wide_path::SystemPath(path).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (written) error = wide_path::LastErrno();
    DeleteFileW(temporary.c_str());
    *reason = std::strerror(error);
    return false;
}
