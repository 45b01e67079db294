// The scanner's failure line kept as a value: the scanner prints into a memory stream, and what
// a failing scan added to it becomes the file's error.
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

Job* ScanCapturing(const std::string& path, const JobSettings& settings, ScanCapture* capture,
                   std::string* error) {
    FILE* into = capture->file != nullptr ? capture->file : stderr;
    if (capture->file != nullptr) std::fflush(capture->file);
    const std::size_t start = capture->size;
    Job* job = ScanJobTo(path.c_str(), settings, into, into);
    if (job != nullptr) return job;
    error->clear();
    if (capture->file != nullptr && std::fflush(capture->file) == 0 && capture->size > start)
        error->assign(capture->buffer + start, capture->size - start);
    while (!error->empty() && (error->back() == '\n' || error->back() == '.'))
        error->pop_back();
    if (error->empty()) error->assign("UndefinedError; Scanning");
    return nullptr;
}
