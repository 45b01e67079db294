// The lumidex program: the banner, help, the job-library settings, and the choice of the mode:
// the detail report of one file, the listing of a folder, or a mode its first option starts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/walk/file_system.h"

// The whole program on the arguments after its name; returns the exit status: always 0, but in
// the scripting modes (see script_modes.h).
// terminal: out is a terminal, so control bytes of names and titles are shown as "?";
// errTerminal: err is one, so the names its messages hold are masked too.
int RunLumidex(const std::vector<std::string>& args, const FileSystem& fs, FILE* out, FILE* err,
               bool terminal = false, bool errTerminal = false);
