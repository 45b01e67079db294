// lumidex: lists a folder of PostScript files or reports one file in detail.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "lumidex/program.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/walk/file_system.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    FileSystem fs = SystemFileSystem();
    fs.scan_workers =
        ScanWorkerCount(std::getenv("LUMIDEX_THREADS"), std::thread::hardware_concurrency());
    return RunLumidex(args, fs, stdout, stderr, StandardOutputIsTerminal(),
                      StandardErrorIsTerminal());
}
