// The job sheet, lumidex --sheet SHEET.html: the check's run written as one self-contained HTML
// page with a card per file, for an operator to look at a job folder before reading about it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/run_options.h"
#include "lumidex/walk/file_system.h"

// Whether the first argument is --sheet (or --sheet=SHEET.html).
bool AsksForSheet(const std::vector<std::string>& args);

// --sheet SHEET.html, then the check's options (--resident, --fonts, --recursive, --help) and
// the operands. The sheet replaces SHEET.html once whole; the check's summary goes to out.
// Returns the check's exit status (0, 1 or 2); 2 also when the sheet cannot be written.
int RunSheet(const std::vector<std::string>& args, const FileSystem& fs, const RunOptions& run);
