// lumidex on Windows: the same program, started with its arguments in UTF-16, scanning on the
// threads LUMIDEX_THREADS asks for as on POSIX.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "lumidex/program.h"
#include "lumidex/scan_ahead.h"
#include "lumidex/walk/file_system.h"
#include "windows/program_entry.h"

int wmain(int argc, wchar_t** argv) {
    program_entry::PrepareStandardStreams();
    std::vector<std::string> args = program_entry::Utf8Arguments(argc, argv);
    if (!args.empty()) args.erase(args.begin());
    FileSystem fs = SystemFileSystem();
    fs.scan_workers =
        ScanWorkerCount(std::getenv("LUMIDEX_THREADS"), std::thread::hardware_concurrency());
    return RunLumidex(args, fs, stdout, stderr, StandardOutputIsTerminal(),
                      StandardErrorIsTerminal());
}
