// The lumidex program: the banner, help, the job-library settings, and the choice of the mode:
// the detail report of one file, the listing of a folder, or a mode its first option starts.
#pragma once

#include <string>
#include <vector>

#include "lumidex/run_options.h"
#include "lumidex/walk/file_system.h"

// The whole program on the arguments after its name; returns the exit status: always 0, but in
// the modes a first option starts (see script_modes.h, check_mode.h, sheet_mode.h).
int RunLumidex(const std::vector<std::string>& args, const FileSystem& fs, const RunOptions& run);

// The program as both platforms' entries start it, on the system's file system and standard
// streams, scanning on the threads LUMIDEX_THREADS asks for (see ScanWorkerCount).
int LumidexMain(const std::vector<std::string>& args);
