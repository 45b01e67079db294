// lumidex: lists a folder of PostScript files or reports one file in detail.
#include <cstdio>
#include <string>
#include <vector>

#include "lumidex/file_system.h"
#include "lumidex/program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunLumidex(args, SystemFileSystem(), stdout, stderr, StandardOutputIsTerminal());
}
