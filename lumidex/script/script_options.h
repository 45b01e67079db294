// The command line of the scripting modes (internal to the modes).
#pragma once

#include <string>
#include <vector>

#include "job/job_settings.h"
#include "lumidex/walk/file_system.h"

enum class ScriptFormat { Listing, Json, Csv };

struct ScriptOptions {
    ScriptFormat format = ScriptFormat::Listing;
    bool recursive = false;
    bool help = false;
    bool spreadsheet = false; // --csv=excel: the CSV a spreadsheet opens safely
    std::vector<std::string> operands;
    std::string error; // a usage error; empty when the command line is good
};

// Options first (--json, --csv, --csv=excel, --recursive, --help; "--" ends them), then the
// operands.
ScriptOptions ParseScriptOptions(const std::vector<std::string>& args);
