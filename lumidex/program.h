// The lumidex program: the choice of the mode its first option starts, or the banner, help, the
// detail report of one file or the listing of a folder; and the entry both platforms start.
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
