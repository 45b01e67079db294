// The lumidex program: the banner, help, the job-library settings, and the choice between the
// detail report of one file and the listing of a folder, with the walker's per-file callback.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "job/job_settings.h"
#include "job/scanner.h"
#include "lumidex/walk/file_system.h"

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

// The whole program on the arguments after its name; returns the exit status: always 0, but in
// the scripting modes (see script_modes.h).
// terminal: out is a terminal, so control bytes of names and titles are shown as "?";
// errTerminal: err is one, so the names its messages hold are masked too.
int RunLumidex(const std::vector<std::string>& args, const FileSystem& fs, FILE* out, FILE* err,
               bool terminal = false, bool errTerminal = false);
