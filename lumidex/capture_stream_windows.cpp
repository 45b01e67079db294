// The capture stream on Windows, which has no memory stream: a temporary file that the system
// deletes when it is closed, read back from where a scan began.
#include "lumidex/scan_capture.h"
#include "windows/temporary_file.h"

bool OpenScanCapture(ScanCapture* capture) {
    capture->file = temporary_file::Open();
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
