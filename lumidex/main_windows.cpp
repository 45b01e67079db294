// lumidex on Windows: the same program, started with its arguments in UTF-16 and its standard
// streams prepared for the console, pipes and files.
#include <string>
#include <vector>

#include "lumidex/program.h"
#include "windows/program_entry.h"

int wmain(int argc, wchar_t** argv) {
    program_entry::PrepareStandardStreams();
    std::vector<std::string> args = program_entry::Utf8Arguments(argc, argv);
    if (!args.empty()) args.erase(args.begin());
    return LumidexMain(args);
}
