// Scanning one file for the scripting modes: the scanner's diagnostic line, which the listing
// prints on standard output, is kept as the file's error instead, so that the output stays
// JSON or CSV (internal to the scripting modes).
#pragma once

#include <cstdio>
#include <string>

#include "job/scanner.h"

struct ScanCapture {
    FILE* file = nullptr;   // the stream the scanner prints to
    char* buffer = nullptr; // a memory stream's bytes, where the system has memory streams
    std::size_t size = 0;
};

// The capture stream of the system (capture_stream_posix.cpp, capture_stream_windows.cpp). False
// when none can be had; the scanner then prints to standard error.
bool OpenScanCapture(ScanCapture* capture);
void CloseScanCapture(ScanCapture* capture);
// How many bytes the stream holds; and the bytes from start on, into text (left as it is when
// there are none).
std::size_t CapturedLength(ScanCapture* capture);
void CapturedSince(ScanCapture* capture, std::size_t start, std::string* text);

// The scanned job, or NULL with error set to what the scanner printed about the failure (its
// error's name and what failed), without the line's ending.
Job* ScanCapturing(const std::string& path, const JobSettings& settings, ScanCapture* capture,
                   std::string* error);
