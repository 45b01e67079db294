// The preflight check, lumidex --check: will each job print as sent? A job is a folder. Every
// document is read to its end, checked from its structuring comments against the fonts that it,
// the font files of its folder and the folders above it, the shared font libraries and the
// device provide, and reported as ok or with its findings; every other file says why it was
// skipped.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/check/check_records.h"
#include "lumidex/check/check_report.h"
#include "lumidex/run_options.h"
#include "lumidex/script/named_reading.h"
#include "lumidex/walk/file_system.h"

struct CheckOptions {
    bool json = false;
    bool recursive = false;
    bool help = false;
    std::string resident = "base35";      // base35, none, or a font list's or a PPD's path
    std::vector<std::string> fontFolders; // --fonts: shared font libraries, for every job
    std::vector<std::string> operands;
    std::string error; // a usage error; empty when the command line is good
};

// Whether the leading options (up to the first operand or "--") hold --check.
bool AsksForCheck(const std::vector<std::string>& args);
// --check, --resident DEVICE (or --resident=DEVICE), --fonts DIR (repeatable), --recursive,
// --json, --help, in any order before the operands; "--" ends them.
CheckOptions ParseCheckOptions(const std::vector<std::string>& args);

// The check on the arguments after the program's name. Returns the exit status: 0 when no error
// was found, 1 when one was, 2 for a usage error or an operand or file that cannot be read.
int RunCheck(const std::vector<std::string>& args, const FileSystem& fs, const RunOptions& run);

// Where a run of the check hands its files in place of its report (the job sheet): prepare runs
// on the scanning thread that read the file, with its reading and its check, and returns what the
// sink keeps of it; file runs on the calling thread in listing order, with the file's check
// resolved against its job's fonts; summary runs once at the end.
struct CheckSink {
    std::string (*prepare)(const std::string& path, const NamedReading& scan,
                           const FileVerdict& check, void* context);
    void (*file)(const FileVerdict& check, std::string prepared, void* context);
    void (*summary)(const CheckTotals& totals, const std::string& device, void* context);
    void* context;
    bool costly = false; // prepare is slow (it draws): every folder's files go to the threads
    // How many more files are about to be read (a folder's, or one named alone); may be null.
    void (*expect)(std::size_t files, void* context) = nullptr;
};

// The check with its options parsed, each file handed to sink (the report when it is null).
int RunCheckWith(const CheckOptions& options, const FileSystem& fs, const RunOptions& run,
                 const CheckSink* sink);
