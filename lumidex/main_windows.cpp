// lumidex on Windows: the same program, started with its arguments in UTF-16.
#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/file_system.h"
#include "lumidex/program.h"
#include "windows/program_entry.h"

int wmain(int argc, wchar_t** argv) {
    program_entry::PrepareStandardStreams();
    std::vector<std::string> args = program_entry::Utf8Arguments(argc, argv);
    if (!args.empty()) args.erase(args.begin());
    return RunLumidex(args, SystemFileSystem(), stdout, stderr, StandardOutputIsTerminal(),
                      StandardErrorIsTerminal());
}
