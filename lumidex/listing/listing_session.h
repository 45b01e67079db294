// A listing's run over scanned files: each file rendered as its listing line where it was
// scanned, then printed and counted in list order; and the detail report of one file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "job/job_settings.h"
#include "job/scanner.h"

// One listing run: how it scans, where it prints and how many files it has listed.
struct ListingSession {
    JobSettings settings;
    FILE* out;
    FILE* err;
    int32_t filesListed = 0;
    bool mask = false; // control bytes of names and titles show as "?" (for a terminal)
};

// The steps of a listing's scan (see scan_ahead.h): each file renders as what its scan said,
// then its line, or the error lines when it could not be scanned, which end the listing (-1).
// The delivery prints and counts; its context is a ListingSession, the render's a bool: the
// mask.
int16_t RenderListedFile(size_t index, const std::string& path, HeldScan* scan, const void* mask);
int16_t DeliverListedFile(size_t index, const std::string& path, HeldScan* scan, int16_t rendered,
                          void* session);
// Scans and reports one file; -1 when it could not be scanned.
int16_t ReportOneFile(const std::string& path, const JobSettings& settings, FILE* out, FILE* err,
                      bool mask = false);
