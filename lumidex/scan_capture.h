// Scanning one file for the scripting modes: the scanner's diagnostic line, which the listing
// prints on standard output, is kept as the file's error instead, so that the output stays
// JSON or CSV (internal to the scripting modes).
#pragma once

#include <cstdio>
#include <string>

#include "job/scanner.h"

struct ScanCapture {
    FILE* file = nullptr; // a memory stream the scanner prints to
    char* buffer = nullptr;
    std::size_t size = 0;
};

// False when no memory stream can be had; the scanner then prints to standard error.
bool OpenScanCapture(ScanCapture* capture);
void CloseScanCapture(ScanCapture* capture);

// The scanned job, or NULL with error set to what the scanner printed about the failure (its
// error's name and what failed), without the line's ending.
Job* ScanCapturing(const std::string& path, const JobSettings& settings, ScanCapture* capture,
                   std::string* error);
