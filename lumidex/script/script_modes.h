// The scripting modes of lumidex, which start only when the first argument is one of their
// options, so no default run changes: --json (JSON Lines), --csv (CSV with a header row) and
// --recursive (the listing of a folder and of every folder below it). Each operand is a file,
// a folder or a pattern; none means the current directory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/run_options.h"
#include "lumidex/walk/file_system.h"

// Whether the argument, given first, starts the scripting modes.
bool StartsScriptModes(const std::string& first);

// The modes on the arguments after the program's name. Returns the exit status: 0 when every
// operand matched and every file was read, 1 otherwise, 2 for a usage error.
int RunScriptModes(const std::vector<std::string>& args, const FileSystem& fs,
                   const RunOptions& run);
