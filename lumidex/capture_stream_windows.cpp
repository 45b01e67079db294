// The capture stream on Windows, which has no memory stream: a temporary file that the system
// deletes when it is closed, read back from where a scan began.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "lumidex/scan_capture.h"

namespace {

FILE* OpenTemporaryFile() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"lmx", 0, name) == 0)
        return nullptr;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, "w+b");
    if (stream == nullptr) _close(fd);
    return stream;
}

} // namespace

bool OpenScanCapture(ScanCapture* capture) {
    capture->file = OpenTemporaryFile();
    return capture->file != nullptr;
}

void CloseScanCapture(ScanCapture* capture) {
    if (capture->file != nullptr) std::fclose(capture->file);
    *capture = ScanCapture{};
}

std::size_t CapturedLength(ScanCapture* capture) {
    if (capture->file == nullptr) return 0;
    const long at = std::ftell(capture->file);
    return at < 0 ? 0 : static_cast<std::size_t>(at);
}

void CapturedSince(ScanCapture* capture, std::size_t start, std::string* text) {
    FILE* file = capture->file;
    if (file == nullptr || std::fflush(file) != 0) return;
    const std::size_t end = CapturedLength(capture);
    if (end <= start || std::fseek(file, static_cast<long>(start), SEEK_SET) != 0) return;
    text->resize(end - start);
    text->resize(std::fread(text->data(), 1, end - start, file));
    std::fseek(file, 0, SEEK_END);
}
