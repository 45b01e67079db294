// The capture stream on POSIX: a memory stream, whose bytes the buffer holds after each flush.
#include "lumidex/scan_capture.h"

bool OpenScanCapture(ScanCapture* capture) {
    capture->file = open_memstream(&capture->buffer, &capture->size);
    return capture->file != nullptr;
}

void CloseScanCapture(ScanCapture* capture) {
    if (capture->file != nullptr) std::fclose(capture->file);
    std::free(capture->buffer);
    *capture = ScanCapture{};
}

std::size_t CapturedLength(ScanCapture* capture) {
    if (capture->file != nullptr) std::fflush(capture->file);
    return capture->size;
}

void CapturedSince(ScanCapture* capture, std::size_t start, std::string* text) {
    if (capture->file != nullptr && std::fflush(capture->file) == 0 && capture->size > start)
        text->assign(capture->buffer + start, capture->size - start);
}
