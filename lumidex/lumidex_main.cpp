// The program as both platforms' entries start it: the system's file system, the standard
// streams and whether each is a terminal, and the threads LUMIDEX_THREADS asks for.
#include <cstdlib>
#include <thread>

#include "lumidex/program.h"
#include "lumidex/scan_ahead.h"

int LumidexMain(const std::vector<std::string>& args) {
    const RunOptions run = {
        stdout, stderr, StandardOutputIsTerminal(), StandardErrorIsTerminal(),
        ScanWorkerCount(std::getenv("LUMIDEX_THREADS"), std::thread::hardware_concurrency())};
    return RunLumidex(args, SystemFileSystem(), run);
}
