// The scanner's failure line kept as a value: the scanner prints into a capture stream, and what
// a failing scan added to it becomes the file's error.
#include "lumidex/scan_capture.h"

Job* ScanCapturing(const std::string& path, const JobSettings& settings, ScanCapture* capture,
                   std::string* error) {
    FILE* into = capture->file != nullptr ? capture->file : stderr;
    const std::size_t start = CapturedLength(capture);
    Job* job = ScanJobTo(path.c_str(), settings, into, into);
    if (job != nullptr) return job;
    error->clear();
    CapturedSince(capture, start, error);
    while (!error->empty() && (error->back() == '\n' || error->back() == '.'))
        error->pop_back();
    if (error->empty()) error->assign("UndefinedError; Scanning");
    return nullptr;
}
