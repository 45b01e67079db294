// The preflight check, lumidex --check: will each job print as sent? A job is a folder. Every
// document is read to its end, checked from its structuring comments against the fonts that it,
// the font files of its folder and the folders above it, the shared font libraries and the
// device provide, and reported as ok or with its findings; every other file says why it was
// skipped.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/file_system.h"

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
int RunCheck(const std::vector<std::string>& args, const FileSystem& fs, FILE* out, FILE* err,
             bool terminal, bool errTerminal);
