// Entry point of dotwell on Windows: the arguments come in UTF-16 and go on in UTF-8.
#include <string>
#include <vector>

#include "dotwell/dotwell.h"
#include "windows/program_entry.h"

int wmain(int argc, wchar_t** argv) {
    program_entry::PrepareStandardStreams();
    std::vector<std::string> args = program_entry::Utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return dotwell::dotwell_main(argc, pointers.data());
}
