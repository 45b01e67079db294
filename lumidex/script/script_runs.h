// The two runs of the scripting modes over their working operands (internal to the modes):
// records (JSON Lines or CSV) and the recursive listing. Each returns the exit status, 0 or 1.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "job/job_settings.h"
#include "lumidex/script/script_options.h"
#include "lumidex/walk/file_system.h"

struct ScriptRun {
    const FileSystem* fs;
    JobSettings settings;
    FILE* out;
    FILE* err;
    bool terminal;    // out is a terminal: control bytes of the listing show as "?"
    bool errTerminal; // err is one: so do those of the names in its messages
    int scanWorkers;  // how many threads scan
    bool recursive;
    ScriptFormat format;
    bool spreadsheet = false; // the CSV for spreadsheets (see CsvRow)
};

int WriteRecords(const ScriptRun& run, const std::vector<std::string>& operands);
int ListRecursively(const ScriptRun& run, const std::vector<std::string>& operands);
