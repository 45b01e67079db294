// The command line of the scripting modes and the operands it names (internal to the modes).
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

// What an operand names. A name without wildcards that is a regular file is that one file
// (also a hidden one); a device or FIFO is never opened; anything else is searched as the
// default listing searches it.
// "-" is standard input, read as one file (a file named "-" is "./-").
enum class OperandKind { File, Search, Device, StandardInput };
OperandKind KindOfOperand(const std::string& operand, const FileSystem& fs);
bool NamesStandardInput(const std::string& operand);

// Whether the operand names an existing folder, with or without a closing separator: such an
// operand matches even when the folder holds no file.
bool NamesExistingFolder(const std::string& operand, const FileSystem& fs);

// The operands as the modes use them: none, or ".", is the current directory by its full path,
// as in the default listing. False, with the reason, when the current directory is needed and
// cannot be had.
bool WorkingOperands(const std::vector<std::string>& operands, const FileSystem& fs,
                     std::vector<std::string>* working, std::string* reason);
